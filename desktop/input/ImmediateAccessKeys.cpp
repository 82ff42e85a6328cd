/*
 * Filters shortcut events on the given buttons and answers a matching one with a synchronous click
 * in place of the button's own handling.
 */
#include "desktop/input/ImmediateAccessKeys.h"

#include <QAbstractButton>
#include <QShortcutEvent>

namespace desktop {

ImmediateAccessKeys::ImmediateAccessKeys(QObject *parent, const QList<QAbstractButton *> &buttons)
    : QObject(parent)
{
    for (QAbstractButton *button : buttons)
        button->installEventFilter(this);
}

bool ImmediateAccessKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Shortcut)
        return false;
    auto *button = static_cast<QAbstractButton *>(watched);
    const auto *shortcut = static_cast<QShortcutEvent *>(event);
    if (shortcut->isAmbiguous() || shortcut->key() != button->shortcut())
        return false;
    // Focus moves before the click, so a focus change made by the click's handlers stands.
    if (button->isEnabled() && button->isCheckable() && (button->focusPolicy() & Qt::ClickFocus))
        button->setFocus();
    // On a disabled button click() does nothing, yet the event is consumed.
    button->click();
    return true;
}

} // namespace desktop
