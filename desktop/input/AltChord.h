#pragma once

#include <Qt>

namespace desktop {

// A key with Alt held is an access key chord unless Ctrl is held too: Ctrl+Alt is AltGr on
// some keyboards and types text.
constexpr bool isAltChord(bool alt, bool control)
{
    return alt && !control;
}

inline bool isAltChord(Qt::KeyboardModifiers modifiers)
{
    return isAltChord(modifiers.testFlag(Qt::AltModifier), modifiers.testFlag(Qt::ControlModifier));
}

} // namespace desktop
