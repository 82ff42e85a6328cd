#include "desktop/input/InputMethodGuard.h"

#include "desktop/input/AltChordCommit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace desktop {

namespace {

bool isModifier(int key)
{
    switch (key) {
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return true;
    default:
        return false;
    }
}

} // namespace

InputMethodGuard::InputMethodGuard(QObject *parent, const QList<QWidget *> &boxes, const QList<QWidget *> &commands)
    : QObject(parent)
{
    for (QWidget *box : boxes) {
        // An editable combo box hands the input method's events to its text field unfiltered;
        // the field itself may have the focus too.
        if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->lineEdit()) {
            m_boxes.insert(combo->lineEdit());
            combo->lineEdit()->installEventFilter(this);
        }
        m_boxes.insert(box);
        box->installEventFilter(this);
    }
    for (QWidget *command : commands)
        command->installEventFilter(this);
    m_altChord = AltChordCommit::installFor(*this);
}

InputMethodGuard::~InputMethodGuard() = default;

void InputMethodGuard::commitComposition()
{
    const QPointer<QWidget> box = m_composingIn;
    if (!box)
        return;
    // The input method commits its own text where it can: ibus on commit(), fcitx5 on reset().
    QInputMethod *inputMethod = QGuiApplication::inputMethod();
    if (box->hasFocus())
        inputMethod->commit();
    if (box && m_composingIn == box && box->hasFocus())
        inputMethod->reset();
    if (box && m_composingIn == box) {
        // The focus has gone, or the input method dropped it: commit what the box shows. What
        // the input method still holds and sends later is then a repeat.
        QInputMethodEvent commit;
        commit.setCommitString(m_preedit);
        QCoreApplication::sendEvent(box, &commit);
        inputMethod->reset();
    }
}

bool InputMethodGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (m_boxes.contains(watched))
        return boxEvent(static_cast<QWidget *>(watched), event);
    return commandEvent(event);
}

bool InputMethodGuard::boxEvent(QWidget *box, QEvent *event)
{
    switch (event->type()) {
    case QEvent::InputMethod:
        return inputMethodEvent(box, static_cast<QInputMethodEvent *>(event));
    case QEvent::KeyPress: {
        // The input method answers keys in order: a repeat would have come before this key.
        // Not so for a modifier, which types nothing: it may have gone to the input method
        // before the commit (Alt of a fast Alt+U), and its answer before the repeat.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (!isModifier(key))
            m_mayRepeat.clear();
        if (key == Qt::Key_Alt)
            commitComposition();
        break;
    }
    case QEvent::FocusOut:
        // A popup (a context menu) leaves the composition open, as Qt does.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            commitComposition();
        break;
    default:
        break;
    }
    return false;
}

bool InputMethodGuard::commandEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Shortcut:
        commitComposition();
        break;
    case QEvent::KeyPress:
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Space: // the keys that press a focused button
        case Qt::Key_Return:
        case Qt::Key_Enter:
            commitComposition();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return false;
}

bool InputMethodGuard::inputMethodEvent(QWidget *box, QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    const QString preedit = event->preeditString();
    const bool composingHere = m_composingIn == box;

    if (!commit.isEmpty() && preedit.isEmpty() && event->replacementLength() == 0 && !composingHere && commit == m_mayRepeat) {
        m_mayRepeat.clear();
        return true;
    }

    if (!commit.isEmpty() || !preedit.isEmpty())
        m_mayRepeat.clear();
    if (composingHere && !commit.isEmpty())
        m_mayRepeat = commit;

    if (!preedit.isEmpty()) {
        m_composingIn = box;
        m_preedit = preedit;
    } else if (composingHere) {
        m_composingIn = nullptr;
        m_preedit.clear();
    }
    return false;
}

} // namespace desktop
