#pragma once

#include "check/reportformats.h"
#include "files/filepath.h"

#include <QString>
#include <QStringList>

namespace tamsel {

// What the command line asks for. Parsed before any window system is touched, so that the
// answers that need no window (help, version, a wrong command line) come without one.
struct CommandLine {
    enum class Action {
        Start,  // open the main window, then `file` when one is given
        Print,  // print `text` on standard output and exit with `exitCode`
        Refuse, // print `text` (one line) on standard error and exit with `exitCode`
        Check,  // check every ROM below `checkFolder`, without a window
    };

    Action action = Action::Start;
    QString file;         // Start: the ROM image or archive to open; empty for none
    QString checkFolder;  // Check: the folder
    QString settingsFile; // Check: the settings file given; empty for the one in use
    QString mgbaConfig;   // Check: mGBA's config.ini given; empty for the one stored, if any
    ReportFormat format = ReportFormat::Text;
    QString emulator;   // Check: the build's short name; empty for the one chosen in the window
    bool apply = false; // Check: write the suggestions into the settings file first
    QString text;
    int exitCode = 0;
};

// The arguments as the program got them, the program's own name first.
QStringList argumentsOf(int argc, const char *const *argv);

CommandLine parseCommandLine(const QStringList &arguments);

// The path an argument names, by the bytes the system passed it as, which the command line's
// text (argumentsOf) cannot hold where they are not valid in the file-name encoding. `text` is
// the argument as parseCommandLine has it; `option` the long option it is the value of
// ("check", "settings", "mgba"), or empty for the FILE argument. The argument is found where
// the parser found it (the last one, after "--" none but FILE); where none there reads as
// `text`, the text. On Windows the text itself, which holds any name.
FilePath argumentPath(int argc, const char *const *argv, const QString &option,
                      const QString &text);

// Prints what a Print or Refuse command line says and returns its exit code.
int answer(const CommandLine &command);

} // namespace tamsel
