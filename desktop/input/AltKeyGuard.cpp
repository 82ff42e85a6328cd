/*
 * An event filter on each guarded widget, ending printable Alt chords before the widget handles
 * them.
 */
#include "desktop/input/AltKeyGuard.h"

#include "desktop/input/AltChord.h"

#include <QKeyEvent>
#include <QWidget>

namespace desktop {

void AltKeyGuard::guard(QWidget *widget)
{
    widget->installEventFilter(this);
}

bool AltKeyGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Alt with an arrow key has empty text and passes; at(0) needs that check first.
        if (isAltChord(key->modifiers()) && !key->text().isEmpty() && key->text().at(0).isPrint())
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace desktop
