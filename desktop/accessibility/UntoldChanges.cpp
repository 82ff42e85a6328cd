/*
 * Reports a line edit's text change as a replacement when no other event told of it. A watch
 * object, child of the edit, keeps the last text; noteChangeTold sets a flag on it which the next
 * textChanged signal uses up, so the note has to come before that signal. Separately, a counter
 * stored as a property of the edit says whether its events are held.
 */
#include "desktop/accessibility/UntoldChanges.h"

#include <QAccessible>
#include <QLineEdit>

namespace desktop {

namespace {

const char HeldProperty[] = "nadarimuTextEventsHeld";

class UntoldChangeWatch : public QObject {
public:
    explicit UntoldChangeWatch(QLineEdit *edit)
        : QObject(edit)
        , m_edit(edit)
        , m_text(edit->text())
    {
        connect(edit, &QLineEdit::textChanged, this, &UntoldChangeWatch::textChanged);
    }

    void changeTold() { m_told = true; }

private:
    void textChanged(const QString &now)
    {
        const QString before = m_text;
        m_text = now;
        if (!m_told && before != now)
            tellReplaced(before, now);
        // The flag covers one signal: left set, it would silence the next untold change.
        m_told = false;
    }

    void tellReplaced(const QString &before, const QString &now)
    {
        // The part that differs, never splitting a surrogate pair.
        qsizetype start = 0;
        while (start < before.size() && start < now.size() && before.at(start) == now.at(start))
            ++start;
        // Two characters may share a high surrogate and differ in the low one; stepping back takes
        // in the whole character.
        if (start > 0 && before.at(start - 1).isHighSurrogate())
            --start;
        qsizetype tail = 0;
        // Limited to what the prefix left, so the two never overlap: "aa" to "aaa" gives start 2,
        // tail 0 and inserts "a".
        while (tail < before.size() - start && tail < now.size() - start
               && before.at(before.size() - 1 - tail) == now.at(now.size() - 1 - tail))
            ++tail;
        if (tail > 0 && before.at(before.size() - tail).isLowSurrogate())
            --tail;
        QAccessibleTextUpdateEvent event(m_edit, int(start), before.mid(start, before.size() - start - tail),
                                         now.mid(start, now.size() - start - tail));
        event.setCursorPosition(m_edit->cursorPosition());
        QAccessible::updateAccessibility(&event);
    }

    QLineEdit *m_edit;
    QString m_text;      // as the screen reader was last told it
    bool m_told = false; // a change was told since the text last changed
};

UntoldChangeWatch *watchOf(QLineEdit *edit)
{
    // Not findChild: without its own meta-object, that would take any child for the watch.
    for (QObject *child : edit->children())
        if (auto *watch = dynamic_cast<UntoldChangeWatch *>(child))
            return watch;
    return nullptr;
}

} // namespace

void watchForUntoldChanges(QLineEdit *edit)
{
    // A second watch would tell the same change twice.
    if (!watchOf(edit))
        new UntoldChangeWatch(edit);
}

void noteChangeTold(QLineEdit *edit)
{
    if (UntoldChangeWatch *watch = watchOf(edit))
        watch->changeTold();
}

TextEventsHeld::TextEventsHeld(QLineEdit *edit)
    : m_edit(edit)
{
    // A count lets holders nest: an unset property reads as 0, and events stay held until the last
    // holder goes.
    m_edit->setProperty(HeldProperty, m_edit->property(HeldProperty).toInt() + 1);
}

TextEventsHeld::~TextEventsHeld()
{
    m_edit->setProperty(HeldProperty, m_edit->property(HeldProperty).toInt() - 1);
}

bool TextEventsHeld::isHeld(const QLineEdit *edit)
{
    return edit->property(HeldProperty).toInt() > 0;
}

} // namespace desktop
