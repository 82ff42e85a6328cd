#pragma once

#include <QAbstractNativeEventFilter>

#include <memory>

namespace desktop {

class InputMethodGuard;

// Commits an open composition when a key goes down with Alt held, as the window system
// reports it: before the key goes to the input method. Qt hands keys to ibus and fcitx5
// over D-Bus and gets them back later, so by the time the window sees Alt, the letter of a
// fast chord (Alt+U) is already with the input method, which takes it while composing.
// Only X11 reports keys this way; elsewhere this filter is not installed.
class AltChordCommit : public QAbstractNativeEventFilter {
public:
    explicit AltChordCommit(InputMethodGuard &guard)
        : m_guard(guard)
    {
    }

    // A filter for guard, installed, when the application runs on X11; otherwise none.
    // Destroying it removes it from the application.
    static std::unique_ptr<AltChordCommit> installFor(InputMethodGuard &guard);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    InputMethodGuard &m_guard;
};

} // namespace desktop
