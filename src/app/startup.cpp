#include "startup.h"

#include "check/checkrun.h"
#include "commandline.h"
#include "module1.h"
#include "userstore.h"

#include <QApplication>
#include <QCoreApplication>

namespace tamsel {

namespace {

// The folder check needs no window system: the application object only tells the program's own
// folder, where zipit is looked for first.
int checkFolder(char *argv[], const CommandLine &command)
{
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    userstore::nameApplication();
    CheckOptions options;
    options.folder = command.checkFolder;
    options.settingsFile =
        command.settingsFile.isEmpty() ? userstore::locationOrDefault() : command.settingsFile;
    options.mgbaConfig =
        command.mgbaConfig.isEmpty() ? userstore::readMgbaConfig() : command.mgbaConfig;
    options.format = command.format;
    return runCheck(options);
}

} // namespace

int runProgram(int argc, char *argv[], const std::function<void()> &beforeLoop)
{
    // Read before the window system is touched, so that these answers need no display.
    const CommandLine command = parseCommandLine(argumentsOf(argc, argv));
    if (command.action == CommandLine::Action::Check)
        return checkFolder(argv, command);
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
