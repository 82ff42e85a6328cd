#pragma once

class QApplication;

namespace app {

// The program has no command line, but Qt reads its own options from one: -reverse
// mirrors the window, -stylesheet reads a further file, -platform picks another display.
// This is the argument list Qt is given instead: the program's name alone. It must
// live as long as the QApplication built from it. Qt's environment variables
// (QT_QPA_PLATFORM and the like) still apply.
struct ProgramNameOnly {
    ProgramNameOnly(int argc, char *argv[]);

    int argc = 1;
    char *argv[2];
};

// What the whole program shares before its window is made: the classic style the
// window's fixed layout is drawn for, with its own colours whatever the desktop's theme,
// Qt's own texts in Japanese, the font (looked up on a worker meanwhile) and the icon.
void setUpApplication(QApplication &application);

} // namespace app
