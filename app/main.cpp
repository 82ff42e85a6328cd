#include "app/ApplicationSetup.h"
#include "window/Form1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    app::ProgramNameOnly qtArguments(argc, argv); // Qt takes no options from the command line
    QApplication application(qtArguments.argc, qtArguments.argv);
    app::setUpApplication(application);

    window::Form1 form;
    if (!form.Form1_Load())
        return 1;
    form.show();
    form.activateWindow(); // nothing else activates it without a window manager
    return application.exec();
}
