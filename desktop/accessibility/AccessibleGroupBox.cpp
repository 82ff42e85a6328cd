/*
 * Presents a group box's title to a screen reader as read-only text. Queries read the title afresh
 * from the widget without its access-key mark and count in characters, going over to UTF-16
 * positions just to cut or measure the string. The before, at and after queries share spanOf(),
 * which leaves the cutting to textSpan(), and the lookup by point is built on the character
 * rectangles. Nothing is kept between calls, so a changed title or font shows in the next answer.
 */
#include "desktop/accessibility/AccessibleGroupBox.h"

#include "desktop/accessibility/Caption.h"
#include "desktop/accessibility/TextSpans.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace desktop {

namespace {

QString spanOf(const QString &text, int offset, QAccessible::TextBoundaryType type, SpanSide side, int *startOffset, int *endOffset)
{
    // For 性別, -1 becomes 2, the offset behind the last character, and -2 becomes 0, which agrees
    // with cursorPosition(). Both must be settled before textSpan() is asked.
    if (offset == -1 || offset == -2) // the end, the caret: there is no caret in a title
        offset = offset == -1 ? characterCount(text) : 0;
    const TextSpan found = textSpan(text, offset, type, side);
    *startOffset = found.start;
    *endOffset = found.end;
    return found.text;
}

} // namespace

AccessibleGroupBox::AccessibleGroupBox(QGroupBox *box)
    : QAccessibleWidget(box, QAccessible::Grouping)
{
}

QGroupBox *AccessibleGroupBox::groupBox() const
{
    return static_cast<QGroupBox *>(widget());
}

QString AccessibleGroupBox::title() const
{
    return withoutAccessKeyMark(groupBox()->title());
}

QString AccessibleGroupBox::text(QAccessible::Text t) const
{
    // A name set on the widget goes before the title; the base class answers for it.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return title();
    return QAccessibleWidget::text(t);
}

void *AccessibleGroupBox::interface_cast(QAccessible::InterfaceType t)
{
    // The caller gets a void pointer and uses it as the text interface, so the cast has to pick
    // that base: it lies at another address in the object than the first one.
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

void AccessibleGroupBox::selection(int, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
}

QString AccessibleGroupBox::text(int startOffset, int endOffset) const
{
    const QString shown = title();
    // Turned away before the subtraction below, as mid() takes a length of -1 to mean up to the
    // end.
    if (startOffset > endOffset)
        return QString();
    const int start = toUtf16(shown, startOffset);
    return shown.mid(start, toUtf16(shown, endOffset) - start);
}

int AccessibleGroupBox::characterCount() const
{
    return desktop::characterCount(title());
}

QRect AccessibleGroupBox::titleRect() const
{
    // QGroupBox::initStyleOption() is protected, so the option is filled in by hand from the box
    // before the style is asked where the label lies.
    QStyleOptionGroupBox option;
    option.initFrom(groupBox());
    option.text = groupBox()->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = groupBox()->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (groupBox()->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    return groupBox()->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, groupBox());
}

QRect AccessibleGroupBox::characterRect(int offset) const
{
    const QString shown = title();
    if (offset < 0 || offset >= desktop::characterCount(shown))
        return QRect();
    // Both ends are converted, so a character of two UTF-16 units is measured whole. For 性別 and
    // offset 1, the left edge is the label's plus the width of 性, and the width is that of 別.
    const int at = toUtf16(shown, offset);
    const QFontMetrics metrics(groupBox()->font());
    const QRect label = titleRect();
    const QRect local(label.left() + metrics.horizontalAdvance(shown.left(at)), label.top(),
                      metrics.horizontalAdvance(shown.mid(at, toUtf16(shown, offset + 1) - at)), label.height());
    return QRect(groupBox()->mapToGlobal(local.topLeft()), local.size());
}

int AccessibleGroupBox::offsetAtPoint(const QPoint &point) const
{
    const int count = characterCount();
    // The rectangles are in screen coordinates, as the point is, so they compare directly. A point
    // outside the characters gives -1.
    for (int offset = 0; offset < count; ++offset)
        if (characterRect(offset).contains(point))
            return offset;
    return -1;
}

QString AccessibleGroupBox::attributes(int, int *startOffset, int *endOffset) const
{
    // One run over the whole title, or the screen reader drops its last character.
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

QString AccessibleGroupBox::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    return spanOf(title(), offset, boundaryType, SpanSide::Before, startOffset, endOffset);
}

QString AccessibleGroupBox::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    return spanOf(title(), offset, boundaryType, SpanSide::At, startOffset, endOffset);
}

QString AccessibleGroupBox::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    return spanOf(title(), offset, boundaryType, SpanSide::After, startOffset, endOffset);
}

} // namespace desktop
