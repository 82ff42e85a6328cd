#pragma once

#include <QAccessibleWidget>

class QAbstractButton;

namespace desktop {

// A check box or an option button as a screen reader reads it. Qt's interface calls a
// grayed box both checked and partially checked, and a screen reader that asks for checked
// first reads it checked; and it has the group around an option button label it, so the
// group's title is read twice, once as the group and once as the button's label.
class AccessibleCheckBox : public QAccessibleWidget {
public:
    AccessibleCheckBox(QAbstractButton *button, QAccessible::Role role);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation match) const override;

private:
    QAbstractButton *button() const;
};

} // namespace desktop
