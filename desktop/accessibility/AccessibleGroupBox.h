#pragma once

#include <QAccessibleWidget>

class QGroupBox;

namespace desktop {

// A group box's title as text a screen reader can review: its review of the window reads
// a group only through its buttons, so the title (性別) was never reached. Read-only; every
// offset is in characters.
class AccessibleGroupBox : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleGroupBox(QGroupBox *box);

    QString text(QAccessible::Text t) const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const override;

private:
    QGroupBox *groupBox() const;
    QString title() const;   // without its access-key mark
    QRect titleRect() const; // in the box's own coordinates
};

} // namespace desktop
