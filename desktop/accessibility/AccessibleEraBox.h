#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace desktop {

// The era box as a screen reader reads it: its own name and the selected era as its
// value ("生年月日 元号", "昭和"). Qt's interface reads the era as the name and lets the
// label beside it, which also covers the date, name the box. Its text is its text field's:
// a screen reader's review of the window reads a drop-down by its own text, or else by its
// name, and does not go into it, so the era could not be reached.
class AccessibleEraBox : public QAccessibleWidget, public QAccessibleTextInterface {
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
    void *interface_cast(QAccessible::InterfaceType t) override;

    // QAccessibleTextInterface, the text field's
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const override;

private:
    QComboBox *comboBox() const;
    QAccessibleTextInterface *field() const; // null without a text field
    QList<QWidget *> parts() const;          // the drop-down list, then the text field
};

} // namespace desktop
