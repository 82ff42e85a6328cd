#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace window {

// The era box as a screen reader reads it: its own name and the selected era as its
// value ("生年月日 元号", "昭和"). Qt's interface reads the era as the name and lets the
// label beside it, which also covers the date, name the box.
class AccessibleEraBox : public QAccessibleWidget {
public:
    explicit AccessibleEraBox(QComboBox *box);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation match) const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    QComboBox *comboBox() const;
    QList<QWidget *> parts() const; // the drop-down list, then the text field
};

} // namespace window
