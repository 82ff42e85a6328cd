#include "app/ApplicationSetup.h"
#include "app/WindowIcon.h"

#include "desktop/font/WindowFont.h"
#include "window/Messages.h"

#include <QAccessible>
#include <QApplication>
#include <QLibraryInfo>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>

namespace app {

namespace {
char fallbackName[] = "nadarimu";
}

ProgramNameOnly::ProgramNameOnly(int argc, char *argv[])
    : argv{argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr}
{
}

void setUpApplication(QApplication &application)
{
    application.setApplicationName(QStringLiteral("nadarimu"));
    application.setApplicationDisplayName(window::applicationTitle()); // keeps the window title bare
    application.setDesktopFileName(QStringLiteral("nadarimu"));

    // Fusion draws a group box's title above its frame, which the fixed layout has no room for.
    // The classic style is drawn for its own light colours: with a dark desktop theme's, its
    // unticked check boxes and option buttons and its box frames vanish into the window.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows"))) {
        application.setStyle(style);
        application.setPalette(style->standardPalette());
    }

    // The user reads Japanese whatever the locale, Qt's own menus and buttons included.
    auto *translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        application.installTranslator(translator);

    // Reading the installed fonts is work; setting up the accessibility bridge is mostly
    // waiting on D-Bus. The first goes on a worker while this thread does the second, which
    // touches no font; Qt would otherwise do both in turn at the window's first label.
    // The bridge makes no accessible interface of a widget (none exists yet), so the window's
    // own interfaces, put in place when it is made, still come first.
    desktop::WindowFontLookup fontLookup;
    QAccessible::isActive();
    // Text laid out before it reaches the window (a new text box lays out its empty text at
    // once) would load a second font; Qt's dialogs use this one too.
    application.setFont(fontLookup.font());

    application.setWindowIcon(windowIcon());
}

} // namespace app
