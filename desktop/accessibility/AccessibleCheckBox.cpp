/*
 * Answers a screen reader about a check box or an option button from the button as it stands at
 * each call, with no copy of its state kept. Name, state and relations start from Qt's answers and
 * are then corrected, while the toggle action goes through the button's own click.
 */
#include "desktop/accessibility/AccessibleCheckBox.h"

#include "desktop/accessibility/Caption.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>

namespace desktop {

AccessibleCheckBox::AccessibleCheckBox(QAbstractButton *button, QAccessible::Role role)
    : QAccessibleWidget(button, role)
{
}

QAbstractButton *AccessibleCheckBox::button() const
{
    return static_cast<QAbstractButton *>(widget());
}

QString AccessibleCheckBox::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return withoutAccessKeyMark(button()->text());
    return QAccessibleWidget::text(t);
}

QAccessible::State AccessibleCheckBox::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = button()->isChecked();
    // isChecked() is true for a grayed box too, so a check box is asked for its three-way state:
    // PartiallyChecked gives checked off and checkStateMixed on. An option button fails the cast
    // and keeps isChecked().
    if (auto *box = qobject_cast<QCheckBox *>(button())) {
        s.checked = box->checkState() == Qt::Checked;
        s.checkStateMixed = box->checkState() == Qt::PartiallyChecked;
    }
    return s;
}

QStringList AccessibleCheckBox::actionNames() const
{
    return {toggleAction()};
}

void AccessibleCheckBox::doAction(const QString &actionName)
{
    if (actionName == toggleAction() || actionName == pressAction())
        button()->click();
}

QStringList AccessibleCheckBox::keyBindingsForAction(const QString &actionName) const
{
    if (actionName != toggleAction())
        return {};
    // A caption "&Yes" gives Alt+Y; one without a mark gives an empty list.
    const QKeySequence key = QKeySequence::mnemonic(button()->text());
    return key.isEmpty() ? QStringList{} : QStringList{key.toString(QKeySequence::NativeText)};
}

QList<QPair<QAccessibleInterface *, QAccessible::Relation>> AccessibleCheckBox::relations(QAccessible::Relation match) const
{
    // The group is read as the group the focus entered; as a label it would be read again.
    QObject *group = qobject_cast<QGroupBox *>(widget()->parentWidget());
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> kept;
    // Only the surrounding group is dropped as a label; a QLabel that has the button as its buddy
    // stays.
    for (const auto &relation : QAccessibleWidget::relations(match))
        if (!(relation.second & QAccessible::Label) || !group || relation.first->object() != group)
            kept << relation;
    return kept;
}

} // namespace desktop
