/*
 * Filters a widget's key presses, looks them up in a table of caret steps and moves the line
 * edit's caret itself. A key that matches is used up, so that Qt's own step does not follow; other
 * events go on. The target is worked out in characters by caretStep() and converted to UTF-16 for
 * the box.
 */
#include "desktop/accessibility/CaretSteps.h"

#include "desktop/accessibility/TextSpans.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace desktop {

namespace {

struct Step {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
    QAccessible::TextBoundaryType by;
    bool forward;
};

const Step steps[] = {
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, QAccessible::CharBoundary, true},
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, QAccessible::CharBoundary, false},
    {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, QAccessible::WordBoundary, true},
    {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, QAccessible::WordBoundary, false},
};

class CaretSteps : public QObject {
public:
    CaretSteps(QWidget *keysFrom, QLineEdit *edit)
        : QObject(keysFrom)
        , m_edit(edit)
    {
        keysFrom->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // m_edit turns null when the line edit is destroyed, which may be before the widget that
        // gets the keys; the keys then pass on.
        if (event->type() != QEvent::KeyPress || !m_edit)
            return QObject::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        for (const Step &step : steps) {
            if (key->matches(step.move) || key->matches(step.select)) {
                take(step, key->matches(step.select));
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void take(const Step &step, bool select)
    {
        // A password box shows one dot a character.
        const QString text = m_edit->echoMode() == QLineEdit::Normal ? m_edit->text() : m_edit->displayText();
        const int caret = m_edit->cursorPosition();
        // A word step does not stop here: it goes on from the caret and drops the selection.
        if (!select && m_edit->hasSelectedText() && step.by == QAccessible::CharBoundary) {
            // As Qt's box does: the caret goes to that end of the selection.
            const int end = step.forward ? m_edit->selectionEnd() : m_edit->selectionStart();
            m_edit->deselect();
            m_edit->setCursorPosition(end);
            return;
        }
        const int target = toUtf16(text, caretStep(text, toCharacters(text, caret), step.by, step.forward));
        if (!select) {
            m_edit->deselect();
            m_edit->setCursorPosition(target);
            return;
        }
        // The anchor is the end of the selection away from the caret. With 2 to 4 selected and the
        // caret at 4, it is 2, and a step back to 3 selects from 2 with length 1. A target left of
        // the anchor gives a negative length, which leaves the caret on the left.
        int anchor = caret;
        if (m_edit->hasSelectedText())
            anchor = caret == m_edit->selectionStart() ? m_edit->selectionEnd() : m_edit->selectionStart();
        m_edit->setSelection(anchor, target - anchor);
    }

    QPointer<QLineEdit> m_edit;
};

} // namespace

void stepByReadPieces(QWidget *keysFrom, QLineEdit *edit)
{
    // The widget that gets the keys is its parent and deletes it.
    new CaretSteps(keysFrom, edit);
}

} // namespace desktop
