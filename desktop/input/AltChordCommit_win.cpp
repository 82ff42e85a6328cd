#include "desktop/input/AltChordCommit.h"

namespace desktop {

// Only X11 shows the program a key before the input method takes it; here the commit when Alt
// goes down (InputMethodGuard) is all there is.
AltChordCommit::AltChordCommit(InputMethodGuard &guard, Resend resend)
    : m_guard(guard)
    , m_resend(std::move(resend))
{
}

AltChordCommit::~AltChordCommit() = default;

std::unique_ptr<AltChordCommit> AltChordCommit::installFor(InputMethodGuard &)
{
    return nullptr;
}

bool AltChordCommit::nativeEventFilter(const QByteArray &, void *, qintptr *)
{
    return false;
}

void AltChordCommit::sendHeldKeys() {}

void AltChordCommit::hold(const void *) {}

bool AltChordCommit::eventFilter(QObject *, QEvent *)
{
    return false;
}

} // namespace desktop
