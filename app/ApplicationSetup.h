#pragma once

class QApplication;

namespace app {

// What the whole program shares before its window is made: the classic style the
// window's fixed layout is drawn for, Qt's own texts in Japanese, and the icon.
void setUpApplication(QApplication &application);

} // namespace app
