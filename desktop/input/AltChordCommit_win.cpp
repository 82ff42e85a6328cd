#include "desktop/input/AltChordCommit.h"

namespace desktop {

// Only X11 shows the program a key before the input method takes it; here the commit when Alt
// goes down (InputMethodGuard) is all there is.
std::unique_ptr<AltChordCommit> AltChordCommit::installFor(InputMethodGuard &)
{
    return nullptr;
}

bool AltChordCommit::nativeEventFilter(const QByteArray &, void *, qintptr *)
{
    return false;
}

} // namespace desktop
