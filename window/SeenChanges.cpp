#include "window/SeenChanges.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace window {

namespace {

// text drawn black on white, with room on every side for what stands out of its advance.
QImage drawn(const QFont &font, const QString &text)
{
    const QFontMetrics metrics(font);
    const int margin = metrics.height();
    QImage image(metrics.horizontalAdvance(text) + 2 * margin, metrics.height() + 2 * margin, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(margin, margin + metrics.ascent(), text);
    return image;
}

} // namespace

bool drawnAlike(const QFont &font, const QString &one, const QString &other)
{
    return drawn(font, one) == drawn(font, other);
}

QList<SeenChange> seenChanges(const QList<datafile::CharacterNotKept> &characters, const QFont &font)
{
    QList<SeenChange> seen;
    for (const datafile::CharacterNotKept &character : characters) {
        const bool alike = !character.unsavable && drawnAlike(font, character.typed, character.readBack);
        // One character of Shift_JIS drawn alike either way: no change that anyone could see.
        if (alike && character.oneCharacterOfJis)
            continue;
        seen.append({character, alike});
    }
    return seen;
}

} // namespace window
