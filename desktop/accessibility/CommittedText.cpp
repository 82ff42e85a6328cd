/*
 * Watches a box's input method events and hands the text they commit to a callback, leaving the
 * events themselves to the box.
 */
#include "desktop/accessibility/CommittedText.h"

#include <QInputMethodEvent>
#include <QObject>
#include <QWidget>

namespace desktop {

namespace {

class CommitReader : public QObject {
public:
    CommitReader(QWidget *box, std::function<void(const QString &)> say)
        : QObject(box)
        , m_say(std::move(say))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::InputMethod) {
            const QString commit = static_cast<QInputMethodEvent *>(event)->commitString();
            // The same event also reports text still being composed, with nothing committed; that
            // is not read.
            if (!commit.isEmpty())
                m_say(commit);
        }
        return false;
    }

private:
    std::function<void(const QString &)> m_say;
};

} // namespace

void readCommittedText(QWidget *box, std::function<void(const QString &)> say)
{
    // Owned by the box as its parent, so the callback must stay usable as long as the box lives.
    new CommitReader(box, std::move(say));
}

} // namespace desktop
