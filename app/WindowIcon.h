#pragma once

#include <QIcon>

namespace app {

// The 16 and 32 px icon of the window, from pixels built into the program.
QIcon windowIcon();

} // namespace app
