#include "desktop/input/AltChordCommit.h"

#include "desktop/input/AltChord.h"
#include "desktop/input/InputMethodGuard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qtgui-config.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace desktop {

std::unique_ptr<AltChordCommit> AltChordCommit::installFor(InputMethodGuard &guard)
{
#if QT_CONFIG(xcb)
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto filter = std::make_unique<AltChordCommit>(guard);
        QCoreApplication::instance()->installNativeEventFilter(filter.get());
        return filter;
    }
#endif
    Q_UNUSED(guard);
    return nullptr;
}

bool AltChordCommit::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
#if QT_CONFIG(xcb)
    if (!m_guard.composingIn() || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    // The state is that of the modifiers before this key: the letter of Alt+U carries Alt (Mod1).
    const auto state = reinterpret_cast<const xcb_key_press_event_t *>(event)->state;
    if (isAltChord(state & XCB_MOD_MASK_1, state & XCB_MOD_MASK_CONTROL))
        m_guard.commitComposition();
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false;
}

} // namespace desktop
