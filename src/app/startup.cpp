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
// folder, where zipit is looked for first.
int checkFolder(char *argv[], const CommandLine &command)
{
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    userstore::nameApplication();
    CheckOptions options;
    options.folder = command.checkFolder;
    options.build = command.emulator.isEmpty() ? &userstore::readEmulator()
                                               : findBuild(command.emulator.toStdString());
    options.settingsFile = command.settingsFile.isEmpty()
                               ? userstore::locationOrDefault(*options.build)
                               : command.settingsFile;
    options.mgbaConfig = command.mgbaConfig.isEmpty()
                             ? userstore::mgbaConfigOrDefault(*options.build)
                             : command.mgbaConfig;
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
        return checkFolder(argv, command);
    if (command.action != CommandLine::Action::Start)
        return answer(command);
    return openWindow(argc, argv, command, beforeLoop);
}

} // namespace tamsel
