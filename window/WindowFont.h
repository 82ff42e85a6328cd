#pragma once

#include <QFont>

namespace window {

// The one font of the window, its message boxes and Qt's own dialogs.
QFont windowFont();

} // namespace window
