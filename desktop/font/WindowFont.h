#pragma once

#include <QFont>

#include <thread>

namespace window {

// The one font of the window, its message boxes and Qt's own dialogs.
QFont windowFont();

// Looks up the installed fonts on a worker thread: loading fontconfig's configuration and
// Qt's list of families is several milliseconds of work that can overlap a wait on the
// calling thread. Make it only once the QGuiApplication exists. The worker takes nothing but
// Qt's font database, whose functions lock it; font() joins the worker before any font is made.
class WindowFontLookup {
public:
    WindowFontLookup();
    ~WindowFontLookup();
    WindowFontLookup(const WindowFontLookup &) = delete;
    WindowFontLookup &operator=(const WindowFontLookup &) = delete;

    QFont font(); // windowFont(), once the worker is done

private:
    std::thread m_worker;
};

} // namespace window
