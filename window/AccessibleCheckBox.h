#pragma once

#include <QAccessibleWidget>

class QCheckBox;

namespace window {

// A check box as a screen reader reads it. Qt's interface calls a grayed box both checked
// and partially checked, and a screen reader that asks for checked first reads it checked.
class AccessibleCheckBox : public QAccessibleWidget {
public:
    explicit AccessibleCheckBox(QCheckBox *box);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QCheckBox *checkBox() const;
};

} // namespace window
