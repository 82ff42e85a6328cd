#include "desktop/input/EnterPressesButton.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace desktop {

namespace {

bool isEnter(const QKeyEvent &key)
{
    // Keypad Enter comes with the keypad modifier; no other modifier may be held.
    const Qt::KeyboardModifiers others = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && others == Qt::NoModifier;
}

} // namespace

EnterPressesButton::EnterPressesButton(QObject *parent, const QList<QAbstractButton *> &buttons)
    : QObject(parent)
{
    for (QAbstractButton *button : buttons)
        button->installEventFilter(this);
}

bool EnterPressesButton::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (!isEnter(*key))
        return false;
    // A held key presses once, as Space does.
    if (!key->isAutoRepeat())
        static_cast<QAbstractButton *>(watched)->click();
    return true;
}

} // namespace desktop
