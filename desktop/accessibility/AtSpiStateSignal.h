#pragma once

#include <QString>

class QAccessibleInterface;

namespace window {

// Tells the screen reader on the AT-SPI bus that `state` of the object went on or off. Qt
// 6.4's bridge passes on changes of checked but not of indeterminate (partially checked),
// and a screen reader keeps the states it was last told. Does nothing where the program
// does not talk AT-SPI (Windows, or built without Qt's private headers).
void tellAtSpiState(QAccessibleInterface *iface, const QString &state, bool on);

} // namespace window
