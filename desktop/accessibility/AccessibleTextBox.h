#pragma once

#include "desktop/accessibility/TextSpans.h"

#include <QAccessibleWidget>

class QLineEdit;

namespace desktop {

// A single-line text box as a screen reader reads it. Qt's own interface reports every
// text-attribute run as empty, which makes Orca drop the last character of the text;
// counts UTF-16 units where the screen reader counts characters; and, in Qt 6.4, spins
// for good when asked for a word or sentence of Japanese text. Every offset here is in
// characters.
class AccessibleTextBox : public QAccessibleWidget, public QAccessibleTextInterface, public QAccessibleEditableTextInterface {
public:
    explicit AccessibleTextBox(QLineEdit *edit);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    void *interface_cast(QAccessible::InterfaceType t) override;

    // QAccessibleTextInterface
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

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    QLineEdit *lineEdit() const;
    QString shownText() const;   // what the box shows: dots for a password
    int toBox(int offset) const; // a character offset as the box's UTF-16 position
    int fromBox(int position) const;
    QString spanText(int offset, QAccessible::TextBoundaryType type, SpanSide side, int *startOffset, int *endOffset) const;
};

} // namespace desktop
