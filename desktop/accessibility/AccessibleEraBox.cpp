/*
 * Answers a screen reader about a combo box from the live widget, keeping no copy of its state.
 * The children are worked out afresh by parts() on each call, so their count, the lookup by index
 * and the reverse lookup agree even after the box turns editable or back. Both actions open or
 * close the same drop-down list.
 */
#include "desktop/accessibility/AccessibleEraBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace window {

AccessibleEraBox::AccessibleEraBox(QComboBox *box)
    : QAccessibleWidget(box, QAccessible::ComboBox)
{
}

QComboBox *AccessibleEraBox::comboBox() const
{
    // The cast is unchecked: it holds because the constructor takes a QComboBox and hands it to
    // the base class.
    return static_cast<QComboBox *>(widget());
}

QList<QWidget *> AccessibleEraBox::parts() const
{
    QList<QWidget *> widgets{comboBox()->view()};
    // A box that is not editable has no text field, so there are 1 or 2 parts and the list keeps
    // index 0.
    if (QLineEdit *edit = comboBox()->lineEdit())
        widgets << edit;
    return widgets;
}

QString AccessibleEraBox::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return comboBox()->currentText();
    return QAccessibleWidget::text(t);
}

QAccessible::State AccessibleEraBox::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = comboBox()->view()->isVisible();
    s.editable = comboBox()->isEditable();
    return s;
}

int AccessibleEraBox::childCount() const
{
    return int(parts().size());
}

QAccessibleInterface *AccessibleEraBox::child(int index) const
{
    const QList<QWidget *> widgets = parts();
    if (index < 0 || index >= widgets.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(widgets.at(index));
}

int AccessibleEraBox::indexOfChild(const QAccessibleInterface *child) const
{
    // A null child is caught before object() is called on it; an object that is not among the
    // parts gives -1 from indexOf().
    return child ? int(parts().indexOf(child->object())) : -1;
}

QAccessibleInterface *AccessibleEraBox::childAt(int x, int y) const
{
    QLineEdit *edit = comboBox()->lineEdit();
    // The point comes in screen coordinates, the field's rect in its own.
    if (edit && edit->rect().contains(edit->mapFromGlobal(QPoint(x, y))))
        return QAccessible::queryAccessibleInterface(edit);
    return nullptr;
}

QList<QPair<QAccessibleInterface *, QAccessible::Relation>> AccessibleEraBox::relations(QAccessible::Relation match) const
{
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> kept;
    // Tests the bit rather than equality, so a pair that carries Label among other flags is
    // dropped too.
    for (const auto &relation : QAccessibleWidget::relations(match))
        if (!(relation.second & QAccessible::Label))
            kept << relation;
    return kept;
}

QStringList AccessibleEraBox::actionNames() const
{
    return {showMenuAction(), pressAction()};
}

void AccessibleEraBox::doAction(const QString &actionName)
{
    if (actionName != showMenuAction() && actionName != pressAction())
        return;
    // Either action toggles: a press while the list is open closes it.
    if (comboBox()->view()->isVisible())
        comboBox()->hidePopup();
    else
        comboBox()->showPopup();
}

} // namespace window
