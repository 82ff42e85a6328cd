#include "desktop/accessibility/ScreenReaderStatus.h"

namespace desktop {

// Where there is no AT-SPI bridge (Windows), the platform tells Qt of a screen reader itself.
void followScreenReaderStatus() {}

} // namespace desktop
