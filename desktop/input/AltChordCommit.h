#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace desktop {

class InputMethodGuard;

// Holds a key that comes with Alt held, as the window system reports it, until the input method
// has answered every key before it. Qt hands keys to ibus and fcitx5 over D-Bus and gets them
// back later: the letter of a fast chord (Alt+U) would reach the input method while it still
// composes, and be taken; and a commit of the composition as the window then shows it ("やまだｔ")
// is followed by the input method's own commit of the whole name, so the name came twice.
// The Alt key itself goes through the input method in its turn: when it comes back, every key
// before it has been answered, the guard commits what the input method then holds, and the held
// key is sent again through the window system, to the input method and the window in order.
// Only X11 reports keys this way; elsewhere this filter is not installed.
class AltChordCommit : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // How a held key is sent again: an X11 key event's bytes.
    using Resend = std::function<void(const QByteArray &)>;

    AltChordCommit(InputMethodGuard &guard, Resend resend);
    ~AltChordCommit() override;

    // A filter for guard, installed, when the application runs on X11; otherwise none.
    // Destroying it removes it from the application.
    static std::unique_ptr<AltChordCommit> installFor(InputMethodGuard &guard);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    // The Alt key has come back from the input method: commits and sends the held keys on.
    void sendHeldKeys();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hold(const void *keyEvent);

    InputMethodGuard &m_guard;
    Resend m_resend;
    QList<QByteArray> m_held;
    // Whether the Alt key held now has come back from the input method.
    bool m_altBack = false;
    // Should Alt never come back (the focus went elsewhere meanwhile), the keys go on anyway.
    QTimer m_giveUp;
};

} // namespace desktop
