/*
 * Answers a screen reader's questions about a QCheckBox from the live box at each call and keeps
 * no copy of its caption or state. What is not handled here is left to QAccessibleWidget.
 */
#include "window/AccessibleCheckBox.h"

#include <QCheckBox>
#include <QKeySequence>

namespace window {

namespace {

// "パソコン所有(&C)" is read "パソコン所有(C)"; "&&" is a plain "&".
QString withoutAccessKeyMark(const QString &caption)
{
    QString plain;
    for (int i = 0; i < caption.size(); ++i) {
        // The character after a mark is copied without being tested, so the second "&" of "&&"
        // stays as text. A "&" at the very end marks nothing and is kept.
        if (caption.at(i) == u'&' && i + 1 < caption.size())
            ++i;
        plain += caption.at(i);
    }
    return plain;
}

} // namespace

AccessibleCheckBox::AccessibleCheckBox(QCheckBox *box)
    : QAccessibleWidget(box, QAccessible::CheckBox)
{
}

QCheckBox *AccessibleCheckBox::checkBox() const
{
    return static_cast<QCheckBox *>(widget());
}

QString AccessibleCheckBox::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return withoutAccessKeyMark(checkBox()->text());
    return QAccessibleWidget::text(t);
}

QAccessible::State AccessibleCheckBox::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    // Assigned either way, so that a checked flag set by the base class is cleared for a partially
    // checked box.
    s.checked = checkBox()->checkState() == Qt::Checked;
    s.checkStateMixed = checkBox()->checkState() == Qt::PartiallyChecked;
    return s;
}

QStringList AccessibleCheckBox::actionNames() const
{
    return {toggleAction()};
}

void AccessibleCheckBox::doAction(const QString &actionName)
{
    // Press is accepted although actionNames() offers only toggle. click() runs the box's own
    // click handling, signals included.
    if (actionName == toggleAction() || actionName == pressAction())
        checkBox()->click();
}

QStringList AccessibleCheckBox::keyBindingsForAction(const QString &actionName) const
{
    if (actionName != toggleAction())
        return {};
    const QKeySequence key = QKeySequence::mnemonic(checkBox()->text());
    return key.isEmpty() ? QStringList{} : QStringList{key.toString(QKeySequence::NativeText)};
}

} // namespace window
