#include "desktop/input/AltChordCommit.h"

#include "desktop/input/AltChord.h"
#include "desktop/input/InputMethodGuard.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QtGui/qtgui-config.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace desktop {

namespace {

// Longer than the input method takes to answer a key even under load, short enough that a key
// whose Alt went elsewhere is not felt as lost.
constexpr int GiveUpMs = 500;

#if QT_CONFIG(xcb)
// A key event sent again goes to the window it came to, as from another client (the
// event's send_event bit): the filter lets it pass, and Qt takes the modifiers from its state.
void resendThroughX(const QByteArray &bytes)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    xcb_connection_t *connection = x11->connection();
    const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(bytes.constData());
    // No event mask: the event goes to the client that made the window, this one.
    xcb_send_event(connection, false, key->event, 0, bytes.constData());
    xcb_flush(connection);
}
#endif

} // namespace

AltChordCommit::AltChordCommit(InputMethodGuard &guard, Resend resend)
    : m_guard(guard)
    , m_resend(std::move(resend))
{
    m_giveUp.setSingleShot(true);
    m_giveUp.setInterval(GiveUpMs);
    connect(&m_giveUp, &QTimer::timeout, this, &AltChordCommit::sendHeldKeys);
    QCoreApplication::instance()->installEventFilter(this);
}

AltChordCommit::~AltChordCommit()
{
    if (QCoreApplication *application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
        application->removeNativeEventFilter(this);
    }
}

std::unique_ptr<AltChordCommit> AltChordCommit::installFor(InputMethodGuard &guard)
{
#if QT_CONFIG(xcb)
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto filter = std::make_unique<AltChordCommit>(guard, resendThroughX);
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
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // A key sent again (by this filter or any other client) is left alone.
    const bool press = event->response_type == XCB_KEY_PRESS;
    if (!press && event->response_type != XCB_KEY_RELEASE)
        return false;
    // The keys after a held one wait with it, so that all go on in the order they came.
    if (!m_held.isEmpty()) {
        hold(message);
        return true;
    }
    if (!press)
        return false;
    // The state is that of the modifiers before this key: the letter of Alt+U carries Alt (Mod1).
    const auto state = reinterpret_cast<const xcb_key_press_event_t *>(event)->state;
    if (!isAltChord(state & XCB_MOD_MASK_1, state & XCB_MOD_MASK_CONTROL)) {
        m_altBack = false; // Alt is not held, or goes down with this key
        return false;
    }
    if (m_altBack || !m_guard.guards(QApplication::focusWidget()))
        return false;
    hold(message);
    m_giveUp.start();
    return true;
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
    return false;
#endif
}

void AltChordCommit::hold(const void *keyEvent)
{
#if QT_CONFIG(xcb)
    m_held.append(QByteArray(static_cast<const char *>(keyEvent), sizeof(xcb_key_press_event_t)));
#else
    Q_UNUSED(keyEvent);
#endif
}

bool AltChordCommit::eventFilter(QObject *watched, QEvent *event)
{
    // Alt has come back from the input method, wherever the focus is now.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Alt) {
        m_altBack = true;
        if (!m_held.isEmpty())
            sendHeldKeys();
    }
    return false;
}

void AltChordCommit::sendHeldKeys()
{
    m_giveUp.stop();
    // What the input method holds after every key before the chord.
    m_guard.commitComposition();
    const QList<QByteArray> held = std::exchange(m_held, {});
    for (const QByteArray &key : held)
        m_resend(key);
}

} // namespace desktop
