/*
 * Lets a screen reader read and edit a QLineEdit by characters, while the widget counts in UTF-16
 * units. Offsets are converted on the way in and positions on the way out, for reading always
 * against shownText(). Inserting and deleting both come down to replaceText(), which changes the
 * real text, and the before, at and after queries come down to spanText(). No text is kept here:
 * the widget is asked again at each call.
 */
#include "desktop/accessibility/AccessibleTextBox.h"

#include "desktop/accessibility/Accessibility.h"
#include "desktop/accessibility/TextSpans.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace desktop {

AccessibleTextBox::AccessibleTextBox(QLineEdit *edit)
    : QAccessibleWidget(edit, QAccessible::EditableText)
{
    // The base class reports the objects connected to these signals as controlled by the box.
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
}

QLineEdit *AccessibleTextBox::lineEdit() const
{
    return static_cast<QLineEdit *>(widget());
}

QString AccessibleTextBox::shownText() const
{
    // The text itself is given out in the normal echo mode alone; in the others the reader gets
    // what is displayed.
    return lineEdit()->echoMode() == QLineEdit::Normal ? lineEdit()->text() : lineEdit()->displayText();
}

int AccessibleTextBox::toBox(int offset) const
{
    // In 👧山 the character offset 1 is position 2, as the emoji takes two UTF-16 units; fromBox()
    // goes the other way.
    return toUtf16(shownText(), offset);
}

int AccessibleTextBox::fromBox(int position) const
{
    return toCharacters(shownText(), position);
}

QAccessible::State AccessibleTextBox::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = !lineEdit()->isReadOnly();
    s.readOnly = lineEdit()->isReadOnly();
    s.selectableText = true;
    s.passwordEdit = lineEdit()->echoMode() != QLineEdit::Normal;
    return s;
}

QString AccessibleTextBox::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return shownText();
    // A description set on the widget goes first, then the text of the label found for it, read at
    // each call so that a change of the label is followed. Without either, the base class answers.
    if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty()) {
        if (const QLabel *label = describingLabel(widget()))
            return label->text();
    }
    return QAccessibleWidget::text(t);
}

void AccessibleTextBox::setText(QAccessible::Text t, const QString &text)
{
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    // QLineEdit's read-only flag stops the user's typing but not setText(), so it has to be
    // checked here.
    if (!lineEdit()->isReadOnly())
        lineEdit()->setText(text);
}

void *AccessibleTextBox::interface_cast(QAccessible::InterfaceType t)
{
    // Each interface is a base of its own with its own address in the object, so the pointer must
    // be cast to the very one asked for before it is returned as void.
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

void AccessibleTextBox::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // A line edit has one selection at most, so it is index 0; another index, or no selection,
    // leaves both offsets at 0.
    if (selectionIndex != 0 || !lineEdit()->hasSelectedText())
        return;
    *startOffset = fromBox(lineEdit()->selectionStart());
    *endOffset = fromBox(lineEdit()->selectionEnd());
}

int AccessibleTextBox::selectionCount() const
{
    return lineEdit()->hasSelectedText() ? 1 : 0;
}

void AccessibleTextBox::addSelection(int startOffset, int endOffset)
{
    // With room for one selection only, adding one replaces what was selected.
    setSelection(0, startOffset, endOffset);
}

void AccessibleTextBox::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        lineEdit()->deselect();
}

void AccessibleTextBox::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    // QLineEdit takes a start and a length, so both ends are converted before subtracting. In 👧山
    // the characters 1 to 2 become positions 2 to 3, a length of 1.
    const int start = toBox(startOffset);
    lineEdit()->setSelection(start, toBox(endOffset) - start);
}

int AccessibleTextBox::cursorPosition() const
{
    return fromBox(lineEdit()->cursorPosition());
}

void AccessibleTextBox::setCursorPosition(int position)
{
    lineEdit()->setCursorPosition(toBox(position));
}

QString AccessibleTextBox::text(int startOffset, int endOffset) const
{
    // A reversed range gives no text; its negative length must not reach mid(), where -1 means the
    // whole rest.
    if (startOffset > endOffset)
        return QString();
    const QString shown = shownText();
    const int start = toUtf16(shown, startOffset);
    return shown.mid(start, toUtf16(shown, endOffset) - start);
}

int AccessibleTextBox::characterCount() const
{
    return desktop::characterCount(shownText());
}

QRect AccessibleTextBox::characterRect(int offset) const
{
    const QString shown = shownText();
    // The end offset is a place for the caret but has no character, so it gets an empty rectangle.
    if (offset < 0 || offset >= desktop::characterCount(shown))
        return QRect();
    const int at = toUtf16(shown, offset);
    // 1 for a kanji, 2 for an emoji such as 👧, so that a surrogate pair is measured as one piece.
    const int width16 = toUtf16(shown, offset + 1) - at;
    // Where the box would put its cursor before and after the character.
    QLineEdit *edit = lineEdit();
    const QFontMetrics metrics(edit->font());
    QStyleOptionFrame option;
    option.initFrom(edit);
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).marginsRemoved(edit->textMargins());
    const int x = metrics.horizontalAdvance(shown.left(at));
    const int width = metrics.horizontalAdvance(shown.mid(at, width16));
    // For 山田 and offset 1, x is the width of 山 and the width is that of 田. The rectangle is the
    // widget's own until mapToGlobal() moves it to the screen.
    const QRect local(contents.left() + x, contents.top(), width, contents.height());
    return QRect(edit->mapToGlobal(local.topLeft()), local.size());
}

int AccessibleTextBox::offsetAtPoint(const QPoint &point) const
{
    return fromBox(lineEdit()->cursorPositionAt(lineEdit()->mapFromGlobal(point)));
}

void AccessibleTextBox::scrollToSubstring(int startIndex, int endIndex)
{
    Q_UNUSED(endIndex);
    // QLineEdit has no call to scroll, but it keeps its caret in view, so the caret is moved to
    // the start of the substring.
    lineEdit()->setCursorPosition(toBox(startIndex));
}

QString AccessibleTextBox::attributes(int offset, int *startOffset, int *endOffset) const
{
    // The box has no formatting: all of its text is one run, even at the end offset.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

void AccessibleTextBox::deleteText(int startOffset, int endOffset)
{
    // Deleting is replacing by nothing, and inserting is replacing an empty range, so the
    // read-only check and the caret's place are settled once, in replaceText().
    replaceText(startOffset, endOffset, QString());
}

void AccessibleTextBox::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

void AccessibleTextBox::replaceText(int startOffset, int endOffset, const QString &text)
{
    if (lineEdit()->isReadOnly() || startOffset > endOffset)
        return;
    // The real text and not shownText(), or a password's dots would be written back as its text.
    QString changed = lineEdit()->text();
    const int start = toUtf16(changed, startOffset);
    changed.replace(start, toUtf16(changed, endOffset) - start, text);
    lineEdit()->setText(changed);
    // setText() leaves the caret at the end, so it is put behind the new text. Replacing 1 to 2 of
    // 山田太郎 by 本 gives 山本太郎 with the caret at 2, not 4.
    lineEdit()->setCursorPosition(start + int(text.size()));
}

QString AccessibleTextBox::spanText(int offset, QAccessible::TextBoundaryType type, SpanSide side, int *startOffset, int *endOffset) const
{
    // -2 asks at the caret, -1 at the end.
    if (offset == -2)
        offset = cursorPosition();
    else if (offset == -1)
        offset = characterCount();
    // textSpan() works in characters, so what it finds goes out without conversion. The special
    // offsets are already replaced: with four characters and the caret at 2, -2 has become 2 and
    // -1 has become 4.
    const TextSpan found = textSpan(shownText(), offset, type, side);
    *startOffset = found.start;
    *endOffset = found.end;
    return found.text;
}

QString AccessibleTextBox::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    return spanText(offset, boundaryType, SpanSide::Before, startOffset, endOffset);
}

QString AccessibleTextBox::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    return spanText(offset, boundaryType, SpanSide::At, startOffset, endOffset);
}

QString AccessibleTextBox::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    return spanText(offset, boundaryType, SpanSide::After, startOffset, endOffset);
}

} // namespace desktop
