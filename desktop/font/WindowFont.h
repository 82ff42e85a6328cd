#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <thread>

namespace desktop {

// The faces the window's font is made of, as this process's font database lists them.
struct WindowFaces {
    QString family;   // the window's face
    QString fallback; // draws what family lacks, before the system's fallbacks; may be empty
};

// This platform's faces, best first, each with every name it may be listed under
// (WindowFont_unix.cpp, WindowFont_win.cpp).
const QList<QStringList> &candidateFaces();

// Whether the next installed face is named to draw what the window's face lacks, ahead of the
// system's own fallbacks. Where Qt then reads every installed family at the first text (Windows),
// it is not: Qt's own fallbacks are read only for a character the face lacks.
bool namesFallbackFace();

// Finds this platform's faces in Qt's font database, by any of their names. Touches the
// database only, so it may run on any thread once the QGuiApplication exists.
WindowFaces findWindowFaces();

// The font of those faces. Sets the fallback up in QFont's substitution table, which is no
// thread's own: call it on the main thread.
QFont windowFont(const WindowFaces &faces);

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
    WindowFaces m_faces; // the worker's until it is joined
    std::thread m_worker;
};

} // namespace desktop
