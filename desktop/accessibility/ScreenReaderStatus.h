#pragma once

namespace desktop {

// Makes the program accessible when a screen reader starts after it: Qt 6.4 reads the
// accessibility bus's org.a11y.Status (IsEnabled, ScreenReaderEnabled) once, when the bus
// appears, and never again, so an Orca started later found no window. Here the properties'
// changes are followed, and Qt reads them again when one turns on. Once per application.
void followScreenReaderStatus();

} // namespace desktop
