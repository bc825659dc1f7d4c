#include "startup.h"

#include "commandline.h"
#include "module1.h"
#include "userstore.h"

#include <QApplication>

namespace tamsel {

int runProgram(int argc, char *argv[], const std::function<void()> &beforeLoop)
{
    // Read before the window system is touched, so that these answers need no display.
    const CommandLine command = parseCommandLine(argumentsOf(argc, argv));
    if (command.action != CommandLine::Action::Start)
        return answer(command);

    // Qt sees the program's name alone: a FILE such as "-reverse" is not one of its options.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    userstore::nameApplication();
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tamsel.Tamsel"));
    Module1::Main(command.file);
    if (beforeLoop)
        beforeLoop();
    return app.exec();
}

} // namespace tamsel
