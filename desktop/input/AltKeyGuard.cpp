#include "desktop/input/AltKeyGuard.h"

#include <QKeyEvent>
#include <QWidget>

namespace window {

void AltKeyGuard::guard(QWidget *widget)
{
    widget->installEventFilter(this);
}

bool AltKeyGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        // Ctrl+Alt is AltGr on some keyboards and types real characters.
        const bool altChord = (mods & Qt::AltModifier) && !(mods & Qt::ControlModifier);
        if (altChord && !key->text().isEmpty() && key->text().at(0).isPrint())
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace window
