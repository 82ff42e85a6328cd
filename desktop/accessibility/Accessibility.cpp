#include "desktop/accessibility/Accessibility.h"

#include "desktop/accessibility/AccessibleCheckBox.h"
#include "desktop/accessibility/AccessibleEraBox.h"
#include "desktop/accessibility/AccessibleGroupBox.h"
#include "desktop/accessibility/AccessibleTextBox.h"
#include "desktop/accessibility/AtSpiSignals.h"
#include "desktop/accessibility/TextChanges.h"
#include "desktop/accessibility/ScreenReaderStatus.h"
#include "desktop/accessibility/TextSpans.h"
#include "desktop/accessibility/UntoldChanges.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

namespace desktop {

namespace {

const char DescribedByProperty[] = "nadarimuDescribedBy";
const char RoleProperty[] = "nadarimuAccessibleRole";
const char EraBoxProperty[] = "nadarimuEraBox";

// Qt asks with the object's own class first, then with each base class in turn: the casts
// take the first question, so subclasses get the same interface.
QAccessibleInterface *createInterface(const QString &className, QObject *object)
{
    Q_UNUSED(className);
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    const QVariant role = widget->property(RoleProperty);
    if (role.isValid())
        return new QAccessibleWidget(widget, QAccessible::Role(role.toInt()));
    if (auto *box = qobject_cast<QComboBox *>(widget); box && box->property(EraBoxProperty).toBool())
        return new AccessibleEraBox(box);
    if (auto *box = qobject_cast<QLineEdit *>(widget))
        return new AccessibleTextBox(box);
    if (auto *box = qobject_cast<QCheckBox *>(widget))
        return new AccessibleCheckBox(box, QAccessible::CheckBox);
    if (auto *button = qobject_cast<QRadioButton *>(widget))
        return new AccessibleCheckBox(button, QAccessible::RadioButton);
    // A group box with a check box of its own is that check box, as Qt reads it.
    if (auto *group = qobject_cast<QGroupBox *>(widget); group && !group->isCheckable())
        return new AccessibleGroupBox(group);
    return nullptr;
}

QAccessible::UpdateHandler nextHandler = nullptr;
void filterEvent(QAccessibleEvent *event);

// The control whose focus the screen reader was told of last; unknown (null) after Qt's
// accessibility was switched on or off, since events were not seen meanwhile.
QPointer<QWidget> toldFocus;

// A box whose focus was told in the key press or click being handled now. Back from the
// era box's drop-down, Qt tells the box's focus and then its new era as a change of its
// text; the screen reader reads the focus with the new era, then the era again.
QPointer<QComboBox> boxFocusedJustNow;

void noteBoxFocusedJustNow(QComboBox *box)
{
    const bool queued = boxFocusedJustNow;
    boxFocusedJustNow = box;
    if (!queued)
        QMetaObject::invokeMethod(
            box, [] { boxFocusedJustNow = nullptr; }, Qt::QueuedConnection);
}

bool changesText(QAccessible::Event type)
{
    return type == QAccessible::TextInserted || type == QAccessible::TextRemoved || type == QAccessible::TextUpdated;
}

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

// The object a box's caret moves are told from: the era box for its text field. Orca reads a
// caret move only from the object it takes as focused, or from one whose state says it has
// the focus; Qt tells the focus of the era box, never of its field, so once Orca had the
// field's state from before (as its status-bar command fetches every object's), the field
// stayed unfocused to it and no caret move in the box was read again. The era box reads as
// its field's text, at the same offsets.
QObject *caretOwner(QLineEdit *edit)
{
    auto *box = qobject_cast<QComboBox *>(edit->parentWidget());
    if (!box || box->lineEdit() != edit || !box->property(EraBoxProperty).toBool())
        return edit;
    return box;
}

// Qt's text box tells its positions in UTF-16 units; the screen reader counts characters.
// Text before a change is the same before and after it, so the box's text now converts.
void passOnInCharacters(QAccessibleEvent *event, QLineEdit *edit)
{
    const QString text = edit->echoMode() == QLineEdit::Normal ? edit->text() : edit->displayText();
    auto inCharacters = [&text](int position) { return toCharacters(text, position); };
    // Qt's bridge would count the length of a change in UTF-16 units: told here instead.
    const QList<AtSpiTextChange> changes = atSpiTextChanges(*event, text);
    if (!changes.isEmpty() && tellAtSpiTextChanges(event->accessibleInterface(), changes))
        return;
    switch (event->type()) {
    case QAccessible::TextInserted: {
        auto *e = static_cast<QAccessibleTextInsertEvent *>(event);
        QAccessibleTextInsertEvent converted(edit, inCharacters(e->changePosition()), e->textInserted());
        converted.setCursorPosition(inCharacters(e->cursorPosition()));
        return passOn(&converted);
    }
    case QAccessible::TextRemoved: {
        auto *e = static_cast<QAccessibleTextRemoveEvent *>(event);
        QAccessibleTextRemoveEvent converted(edit, inCharacters(e->changePosition()), e->textRemoved());
        converted.setCursorPosition(inCharacters(e->cursorPosition()));
        return passOn(&converted);
    }
    case QAccessible::TextUpdated: {
        auto *e = static_cast<QAccessibleTextUpdateEvent *>(event);
        QAccessibleTextUpdateEvent converted(edit, inCharacters(e->changePosition()), e->textRemoved(), e->textInserted());
        converted.setCursorPosition(inCharacters(e->cursorPosition()));
        return passOn(&converted);
    }
    case QAccessible::TextCaretMoved: {
        QAccessibleTextCursorEvent converted(caretOwner(edit),
                                             inCharacters(static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition()));
        return passOn(&converted);
    }
    case QAccessible::TextSelectionChanged: {
        auto *e = static_cast<QAccessibleTextSelectionEvent *>(event);
        QAccessibleTextSelectionEvent converted(caretOwner(edit), inCharacters(e->selectionStart()), inCharacters(e->selectionEnd()));
        converted.setCursorPosition(inCharacters(e->cursorPosition()));
        return passOn(&converted);
    }
    default:
        return passOn(event);
    }
}

// Qt's text box tells a removal one UTF-16 unit at a time: BackSpace over 𠮷 as its two
// halves, each read "?", and Delete over a family emoji or か with its sound mark as each of
// their parts. Removals of one box that join up are held and told as one, before the next
// event or at the end of the key press. Their start is taken in characters at once, as the
// next event may come after the box's text changed again.
struct HeldRemoval {
    QPointer<QLineEdit> edit;
    int position = 0; // in UTF-16 units
    int start = 0;    // the same in characters
    QString removed;
};
HeldRemoval heldRemoval;

void tellHeldRemoval()
{
    if (heldRemoval.removed.isEmpty())
        return;
    const HeldRemoval held = heldRemoval;
    heldRemoval = HeldRemoval();
    if (!held.edit)
        return;
    const AtSpiTextChange change{QStringLiteral("delete"), held.start, characterCount(held.removed), held.removed};
    QAccessibleTextRemoveEvent joined(held.edit, held.start, held.removed);
    if (!tellAtSpiTextChanges(joined.accessibleInterface(), {change}))
        passOn(&joined);
}

bool isHeldRemovalsBox(const QAccessibleEvent *event)
{
    return !heldRemoval.removed.isEmpty() && event->object() == heldRemoval.edit;
}

void holdRemoval(QAccessibleTextRemoveEvent *event, QLineEdit *edit)
{
    const int position = event->changePosition();
    const QString removed = event->textRemoved();
    const int start = toCharacters(edit->echoMode() == QLineEdit::Normal ? edit->text() : edit->displayText(), position);
    if (isHeldRemovalsBox(event) && position + removed.size() == heldRemoval.position) {
        heldRemoval.position = position; // BackSpace: the unit before
        heldRemoval.start = start;
        heldRemoval.removed.prepend(removed);
        return;
    }
    if (isHeldRemovalsBox(event) && position == heldRemoval.position) {
        heldRemoval.removed.append(removed); // Delete: the unit after
        return;
    }
    tellHeldRemoval();
    heldRemoval = {edit, position, start, removed};
    QMetaObject::invokeMethod(edit, &tellHeldRemoval, Qt::QueuedConnection);
}

// What the screen reader was last told of a check box: checked, partially checked.
const char ToldCheckProperty[] = "nadarimuToldCheckState";
enum ToldCheck { ToldChecked = 1, ToldMixed = 2 };

// A grayed box is read as partially checked, not checked. Qt tells a change of its own
// checked flag, which stays on while grayed, and of the partial state, which Qt 6.4's
// bridge drops; the screen reader is told instead what changed as it reads the box: the
// partial state first, so that it reads checked or not with the partial state gone.
void passOnCheckChange(QAccessibleStateChangeEvent *event, QCheckBox *box)
{
    const QAccessible::State changed = event->changedStates();
    QAccessibleInterface *iface = event->accessibleInterface();
    if ((!changed.checked && !changed.checkStateMixed) || !iface)
        return passOn(event);
    const QAccessible::State state = iface->state();
    const int now = (state.checked ? ToldChecked : 0) | (state.checkStateMixed ? ToldMixed : 0);
    bool known = false;
    const int told = box->property(ToldCheckProperty).toInt(&known); // unknown: tell all
    box->setProperty(ToldCheckProperty, now);
    if (!known || (told & ToldMixed) != (now & ToldMixed)) {
        tellAtSpiState(iface, QStringLiteral("indeterminate"), state.checkStateMixed);
        QAccessible::State mixed;
        mixed.checkStateMixed = true;
        QAccessibleStateChangeEvent toldMixed(box, mixed);
        passOn(&toldMixed);
    }
    if (!known || (told & ToldChecked) != (now & ToldChecked)) {
        QAccessible::State checked;
        checked.checked = true;
        QAccessibleStateChangeEvent toldChecked(box, checked);
        passOn(&toldChecked);
    }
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
    if (!(event->type() == QAccessible::TextRemoved && isHeldRemovalsBox(event)))
        tellHeldRemoval();
    if (auto *edit = qobject_cast<QLineEdit *>(widget); edit && isTextEvent(event->type())) {
        if (changesText(event->type()))
            noteChangeTold(edit);
        if (TextEventsHeld::isHeld(edit))
            return;
    }
    if (event->type() == QAccessible::Focus && widget) {
        // Qt's list views call a new current entry focused even when the list is not (the
        // prefecture list, the era box's closed drop-down). Menus are left alone: their
        // entries are focused while the focus stays in the box they were opened from.
        if (qobject_cast<QAbstractItemView *>(widget) && !widget->hasFocus())
            return;
        // Entering a list lands on its selected entry, as it does for a sighted user: the
        // prefecture list, and the era box's drop-down, which Qt reads as "list with 4 items"
        // since its entry became current before the list had the focus.
        auto *list = qobject_cast<QAbstractItemView *>(widget);
        if (list && event->child() < 0 && list->currentIndex().isValid()) {
            QAccessibleEvent entryFocus(list, QAccessible::Focus);
            entryFocus.setChild(list->currentIndex().row());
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
    // Closing the era box's drop-down sets its text again to the era it holds: the screen
    // reader, told of the era as a change, read it a second time.
    if (event->type() == QAccessible::TextUpdated) {
        auto *update = static_cast<QAccessibleTextUpdateEvent *>(event);
        if (update->textRemoved() == update->textInserted())
            return;
    }
    if (changesText(event->type()) && boxFocusedJustNow && widget && widget == boxFocusedJustNow->lineEdit())
        return;
    if (event->type() == QAccessible::Focus && widget) {
        toldFocus = widget;
        if (auto *box = qobject_cast<QComboBox *>(widget))
            noteBoxFocusedJustNow(box);
    }
    if (auto *edit = qobject_cast<QLineEdit *>(widget); edit && event->type() == QAccessible::TextRemoved)
        return holdRemoval(static_cast<QAccessibleTextRemoveEvent *>(event), edit);
    if (auto *edit = qobject_cast<QLineEdit *>(widget); edit && isTextEvent(event->type()))
        return passOnInCharacters(event, edit);
    if (auto *box = qobject_cast<QCheckBox *>(widget); box && event->type() == QAccessible::StateChanged)
        return passOnCheckChange(static_cast<QAccessibleStateChangeEvent *>(event), box);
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
    followScreenReaderStatus();
}

void setAccessibleRole(QWidget *widget, QAccessible::Role role)
{
    widget->setProperty(RoleProperty, int(role));
}

void readAsEraBox(QComboBox *box)
{
    box->setProperty(EraBoxProperty, true);
}

void describeBy(QWidget *widget, QLabel *label)
{
    widget->setProperty(DescribedByProperty, QVariant::fromValue(static_cast<QObject *>(label)));
}

QLabel *describingLabel(const QWidget *widget)
{
    return qobject_cast<QLabel *>(widget->property(DescribedByProperty).value<QObject *>());
}

} // namespace desktop
