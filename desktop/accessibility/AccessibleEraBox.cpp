/*
 * Presents a combo box to a screen reader as one control that has a value, can be opened and
 * closed, and holds text. The text half keeps nothing of its own: each call finds the box's line
 * edit through field() and hands the request to that edit's text interface. A box without a line
 * edit has no text interface to offer, and the text methods then give neutral answers. The
 * drop-down list and the line edit are also reachable as children, in the order parts() sets.
 */
#include "desktop/accessibility/AccessibleEraBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace desktop {

AccessibleEraBox::AccessibleEraBox(QComboBox *box)
    : QAccessibleWidget(box, QAccessible::ComboBox)
{
}

QComboBox *AccessibleEraBox::comboBox() const
{
    return static_cast<QComboBox *>(widget());
}

QList<QWidget *> AccessibleEraBox::parts() const
{
    // The list is child 0 and the line edit, when there is one, child 1. childCount(), child() and
    // indexOfChild() all count by this list, so an index from one holds in the others as long as
    // the box stays editable or not.
    QList<QWidget *> widgets{comboBox()->view()};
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
    // Asked of the list itself, as doAction() does, so the state read out and what the action will
    // do agree.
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
    // indexOf() gives -1 for an object that is not one of the parts, the same answer as for null.
    return child ? int(parts().indexOf(child->object())) : -1;
}

QAccessibleInterface *AccessibleEraBox::childAt(int x, int y) const
{
    QLineEdit *edit = comboBox()->lineEdit();
    // The point comes in screen coordinates and the rectangle is the line edit's own, hence the
    // mapping. A point elsewhere, even over the open list, finds no child.
    if (edit && edit->rect().contains(edit->mapFromGlobal(QPoint(x, y))))
        return QAccessible::queryAccessibleInterface(edit);
    return nullptr;
}

QList<QPair<QAccessibleInterface *, QAccessible::Relation>> AccessibleEraBox::relations(QAccessible::Relation match) const
{
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> kept;
    // Every relation marked as a label goes, whatever object it names, where AccessibleCheckBox
    // drops only the one to its group.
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
    // Both actions do the same: they open a closed list and close an open one.
    if (comboBox()->view()->isVisible())
        comboBox()->hidePopup();
    else
        comboBox()->showPopup();
}

void *AccessibleEraBox::interface_cast(QAccessible::InterfaceType t)
{
    // The cast is needed: the caller turns the void pointer straight back into a
    // QAccessibleTextInterface, which does not begin where the object itself does. A box with no
    // field falls through to Qt's answer.
    if (t == QAccessible::TextInterface && field())
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

QAccessibleTextInterface *AccessibleEraBox::field() const
{
    // Looked up afresh at each call, since a combo box can lose or replace its line edit. Offsets
    // pass through the methods below unchanged, so they count as the line edit's interface counts;
    // caretOwner() in Accessibility.cpp relies on this when it tells the field's caret moves from
    // the box.
    QLineEdit *edit = comboBox()->lineEdit();
    QAccessibleInterface *iface = edit ? QAccessible::queryAccessibleInterface(edit) : nullptr;
    return iface ? iface->textInterface() : nullptr;
}

void AccessibleEraBox::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // Without a field both offsets stay 0, an empty selection, so the caller does not read unset
    // numbers.
    if (QAccessibleTextInterface *f = field())
        f->selection(selectionIndex, startOffset, endOffset);
}

int AccessibleEraBox::selectionCount() const
{
    QAccessibleTextInterface *f = field();
    return f ? f->selectionCount() : 0;
}

void AccessibleEraBox::addSelection(int startOffset, int endOffset)
{
    if (QAccessibleTextInterface *f = field())
        f->addSelection(startOffset, endOffset);
}

void AccessibleEraBox::removeSelection(int selectionIndex)
{
    if (QAccessibleTextInterface *f = field())
        f->removeSelection(selectionIndex);
}

void AccessibleEraBox::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (QAccessibleTextInterface *f = field())
        f->setSelection(selectionIndex, startOffset, endOffset);
}

int AccessibleEraBox::cursorPosition() const
{
    QAccessibleTextInterface *f = field();
    return f ? f->cursorPosition() : 0;
}

void AccessibleEraBox::setCursorPosition(int position)
{
    if (QAccessibleTextInterface *f = field())
        f->setCursorPosition(position);
}

QString AccessibleEraBox::text(int startOffset, int endOffset) const
{
    QAccessibleTextInterface *f = field();
    return f ? f->text(startOffset, endOffset) : QString();
}

int AccessibleEraBox::characterCount() const
{
    QAccessibleTextInterface *f = field();
    return f ? f->characterCount() : 0;
}

QRect AccessibleEraBox::characterRect(int offset) const
{
    QAccessibleTextInterface *f = field();
    return f ? f->characterRect(offset) : QRect();
}

int AccessibleEraBox::offsetAtPoint(const QPoint &point) const
{
    QAccessibleTextInterface *f = field();
    // -1 means no character there; 0 would name the first one.
    return f ? f->offsetAtPoint(point) : -1;
}

void AccessibleEraBox::scrollToSubstring(int startIndex, int endIndex)
{
    if (QAccessibleTextInterface *f = field())
        f->scrollToSubstring(startIndex, endIndex);
}

QString AccessibleEraBox::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    QAccessibleTextInterface *f = field();
    return f ? f->attributes(offset, startOffset, endOffset) : QString();
}

QString AccessibleEraBox::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = -1;
    // Without a field the offsets stay -1 beside the empty string, which tells "no such text"
    // apart from an empty piece at offset 0. The two methods below do the same.
    QAccessibleTextInterface *f = field();
    return f ? f->textBeforeOffset(offset, boundaryType, startOffset, endOffset) : QString();
}

QString AccessibleEraBox::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = -1;
    QAccessibleTextInterface *f = field();
    return f ? f->textAtOffset(offset, boundaryType, startOffset, endOffset) : QString();
}

QString AccessibleEraBox::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = -1;
    QAccessibleTextInterface *f = field();
    return f ? f->textAfterOffset(offset, boundaryType, startOffset, endOffset) : QString();
}

} // namespace desktop
