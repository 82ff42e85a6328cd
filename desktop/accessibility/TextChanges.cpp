/*
 * Turns Qt's insert, remove and update events into delete and insert records counted in code
 * points. The switch copies the position and strings out of the event; the position is then
 * converted once, against the new text. That one start serves both records, since the text ahead
 * of the change is the same before and after it.
 */
#include "desktop/accessibility/TextChanges.h"

#include "desktop/accessibility/TextSpans.h"

#include <QAccessible>

namespace desktop {

QList<AtSpiTextChange> atSpiTextChanges(const QAccessibleEvent &event, const QString &textNow)
{
    int position = 0;
    QString removed;
    QString inserted;
    switch (event.type()) {
    case QAccessible::TextInserted: {
        const auto &e = static_cast<const QAccessibleTextInsertEvent &>(event);
        position = e.changePosition();
        inserted = e.textInserted();
        break;
    }
    case QAccessible::TextRemoved: {
        const auto &e = static_cast<const QAccessibleTextRemoveEvent &>(event);
        position = e.changePosition();
        removed = e.textRemoved();
        break;
    }
    case QAccessible::TextUpdated: {
        const auto &e = static_cast<const QAccessibleTextUpdateEvent &>(event);
        position = e.changePosition();
        removed = e.textRemoved();
        inserted = e.textInserted();
        break;
    }
    default:
        return {};
    }
    // For "𠮷ab" and position 3, a surrogate pair and one letter lie before it, so start is 2.
    const int start = toCharacters(textNow, position);
    QList<AtSpiTextChange> changes;
    if (!removed.isEmpty())
        changes.append({QStringLiteral("delete"), start, characterCount(removed), removed});
    if (!inserted.isEmpty())
        changes.append({QStringLiteral("insert"), start, characterCount(inserted), inserted});
    return changes;
}

} // namespace desktop
