/*
 * Gives tellAtSpiState() an empty body, so state changes are dropped here.
 */
#include "desktop/accessibility/AtSpiStateSignal.h"

namespace window {

void tellAtSpiState(QAccessibleInterface *, const QString &, bool) {}

} // namespace window
