#include "window/Accessibility.h"

#include "window/AccessibleEraBox.h"
#include "window/AccessibleTextBox.h"
#include "window/ChoiceListBox.h"
#include "window/EraComboBox.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace window {

namespace {

const char DescribedByProperty[] = "nadarimuDescribedBy";

QAccessibleInterface *createInterface(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    // Qt reads a plain top-level widget as a filler; it is the program's frame.
    if (className == QLatin1String("window::Form1"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String("window::Announcer"))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    if (className == QLatin1String("window::EraComboBox"))
        return new AccessibleEraBox(static_cast<QComboBox *>(widget));
    if (className == QLatin1String("QLineEdit"))
        return new AccessibleTextBox(static_cast<QLineEdit *>(widget));
    return nullptr;
}

QAccessible::UpdateHandler nextHandler = nullptr;
void filterEvent(QAccessibleEvent *event);

// The control whose focus the screen reader was told of last; unknown (null) after Qt's
// accessibility was switched on or off, since events were not seen meanwhile.
QPointer<QWidget> toldFocus;

struct ForgetToldFocus : QAccessible::ActivationObserver {
    void accessibilityActiveChanged(bool) override { toldFocus = nullptr; }
};

void passOn(QAccessibleEvent *event)
{
    if (nextHandler) {
        nextHandler(event);
        return;
    }
    // Qt applies a table's model change before any handler; handing it back would apply it
    // twice, and the AT-SPI bridge ignores it anyway.
    if (event->type() == QAccessible::TableModelChanged)
        return;
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&filterEvent);
}

bool isTextEvent(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
        return true;
    default:
        return false;
    }
}

// Orca takes any event from a control that has the focus by the time it reads the event
// as the focus move itself, and then stays silent on the real one. So events that tell of
// focus, or of text in a box the user is not in, reach it only from the focused control.
void filterEvent(QAccessibleEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(event->object());
    if (event->type() == QAccessible::Focus && widget) {
        // Qt's list views call a new current entry focused even when the list is not (the
        // prefecture list, the era box's closed drop-down). Menus are left alone: their
        // entries are focused while the focus stays in the box they were opened from.
        if (qobject_cast<QAbstractItemView *>(widget) && !widget->hasFocus())
            return;
        // Entering the list lands on its selected entry, as it does for a sighted user.
        auto *list = qobject_cast<ChoiceListBox *>(widget);
        if (list && event->child() < 0 && list->currentRow() >= 0) {
            QAccessibleEvent entryFocus(list, QAccessible::Focus);
            entryFocus.setChild(list->currentRow());
            toldFocus = list;
            passOn(&entryFocus);
            return;
        }
    }
    if (isTextEvent(event->type()) && qobject_cast<QLineEdit *>(widget)) {
        if (!widget->hasFocus())
            return;
        // Entering a box by Tab selects its text before Qt tells of the focus; the box is
        // read whole, selection included, once the focus is told.
        if (toldFocus && toldFocus != widget && !toldFocus->isAncestorOf(widget))
            return;
    }
    if (event->type() == QAccessible::Focus && widget)
        toldFocus = widget;
    passOn(event);
}

} // namespace

void installAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&createInterface);
    nextHandler = QAccessible::installUpdateHandler(&filterEvent);
    static ForgetToldFocus forget;
    QAccessible::installActivationObserver(&forget);
}

void describeBy(QWidget *widget, QLabel *label)
{
    widget->setProperty(DescribedByProperty, QVariant::fromValue(static_cast<QObject *>(label)));
}

QLabel *describingLabel(const QWidget *widget)
{
    return qobject_cast<QLabel *>(widget->property(DescribedByProperty).value<QObject *>());
}

} // namespace window
