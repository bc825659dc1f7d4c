#include "startup.h"

#include "checkcommand.h"
#include "commandline.h"
#include "files/console.h"
#include "userstore.h"
#include "windowlibrary.h"

#include <QCoreApplication>

#include <cstdio>

namespace tamsel {

namespace {

// The folder check needs no window system: the application object only tells the program's own
// folder, where zipit is looked for first. The paths given are taken by the bytes the system
// passed them as.
int checkFolder(int argc, char *argv[], const CommandLine &command)
{
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    userstore::nameApplication();
    CheckOptions options;
    options.folder = argumentPath(argc, argv, QStringLiteral("check"), command.checkFolder);
    options.build = command.emulator.isEmpty() ? &userstore::readEmulator()
                                               : findBuild(command.emulator.toStdString());
    options.settingsFile =
        command.settingsFile.isEmpty()
            ? FilePath(userstore::locationOrDefault(*options.build))
            : argumentPath(argc, argv, QStringLiteral("settings"), command.settingsFile);
    options.mgbaConfig = command.mgbaConfig.isEmpty()
                             ? FilePath(userstore::mgbaConfigOrDefault(*options.build))
                             : argumentPath(argc, argv, QStringLiteral("mgba"), command.mgbaConfig);
    options.format = command.format;
    options.apply = command.apply;
    return runCheck(options);
}

int openWindow(int argc, char *argv[], const CommandLine &command, const BeforeLoop &beforeLoop)
{
    WindowLibrary window(WindowLibrary::defaultCandidates(argv[0]));
    if (!window.load()) {
        console::writeLine(
            stderr,
            QStringLiteral("tamsel: cannot open the window: %1.").arg(window.errorString()));
        return 1;
    }
    return window.run(argc, argv, command.file, beforeLoop);
}

} // namespace

int runProgram(int argc, char *argv[], const BeforeLoop &beforeLoop)
{
    console::attachToParent();
    // Read before the window system is touched, so that these answers need no display.
    const CommandLine command = parseCommandLine(argumentsOf(argc, argv));
    if (command.action == CommandLine::Action::Check)
        return checkFolder(argc, argv, command);
    if (command.action != CommandLine::Action::Start)
        return answer(command);
    return openWindow(argc, argv, command, beforeLoop);
}

} // namespace tamsel
