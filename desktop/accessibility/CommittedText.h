#pragma once

#include <functional>

class QString;
class QWidget;

namespace desktop {

// What an input method commits into a box is read out as typed text is. A screen reader
// echoes text that follows a key it was shown; the keys an input method takes never reach the
// window, so its commit (山田 at Return, or at Alt+U) came in silence. Each commit the box
// receives is handed to `say` (an announcer's). Install it before any filter that may drop a
// commit (a repeat), so that only what the box takes is read.
void readCommittedText(QWidget *box, std::function<void(const QString &)> say);

} // namespace desktop
