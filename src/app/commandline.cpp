/*
 * Turns the program's arguments into one CommandLine value and prints the answers that need no
 * window. argumentsOf() decodes the raw arguments to text, parseCommandLine() reads that text with
 * QCommandLineParser, and answer() writes a Print or Refuse result and hands back its exit code.
 * argumentPath() walks the raw arguments a second time to recover a file name's bytes, so it has
 * to agree with the parser on which argument belongs to which option. A wrong command line comes
 * back as a value with exit code 2; nothing here ends the process.
 */
#include "commandline.h"

#include "emulator/builds.h"
#include "files/console.h"
#include "version.h"

#include <QCommandLineParser>

#include <cstdio>
#include <optional>

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

namespace tamsel {

namespace {

const QString programName = QStringLiteral("tamsel");

#ifndef _WIN32
// The long options that take a value, as parseCommandLine makes them.
bool takesValue(const QByteArray &name)
{
    // Has to name every option that parseCommandLine() declares with a value. For "--check roms",
    // argumentPath() steps over "roms" because "check" is listed here; were it missing, "roms"
    // would be taken for the FILE argument.
    return name == "check" || name == "settings" || name == "mgba" || name == "format"
           || name == "emulator";
}
#endif

// The reason has to be a whole sentence with its own full stop, as the pointer to the help follows
// it: "tamsel: --mgba goes with --check. See tamsel --help."
CommandLine refuse(const QString &reason)
{
    CommandLine command;
    command.action = CommandLine::Action::Refuse;
    command.text =
        programName + QStringLiteral(": ") + reason + QStringLiteral(" See tamsel --help.");
    command.exitCode = 2;
    return command;
}

// Leaves the exit code at its default of 0, so that help and version count as success.
CommandLine print(const QString &text)
{
    CommandLine command;
    command.action = CommandLine::Action::Print;
    command.text = text;
    return command;
}

// Qt's help text, with the usage line naming the program as it is installed: without an
// application object Qt cannot know the name.
QString helpText(const QCommandLineParser &parser)
{
    const QString qtText = parser.helpText();
    // Only Qt's first line, its own usage line, is replaced: mid() starts at the line break
    // itself, so the description and the options follow on a new line.
    const qsizetype usageEnd = qtText.indexOf(QLatin1Char('\n'));
    return QStringLiteral("Usage: tamsel [options] [FILE]\n"
                          "       tamsel --check FOLDER [--apply] [--settings FILE] [--mgba FILE] "
                          "[--format FORMAT] [--emulator NAME]")
           + qtText.mid(usageEnd);
}

// The builds' short names: "vbam-2.2, vbam-next, ..." with `last` before the last one.
QString buildNames(const QString &last)
{
    QStringList names;
    for (const Build &build : builds())
        names << QString::fromUtf8(build.shortName.data(), qsizetype(build.shortName.size()));
    // Counts on at least two builds: takeLast() needs one, and a single name would get `last` in
    // front of it with nothing before. With names a, b and c, " or " gives "a, b or c" and ", "
    // gives "a, b, c".
    const QString final = names.takeLast();
    return names.join(QStringLiteral(", ")) + last + final;
}

// --check FOLDER [--apply] [--settings FILE] [--mgba FILE] [--format text|csv|json]
// [--emulator NAME], and nothing else.
CommandLine checkCommand(const QCommandLineParser &parser, const QCommandLineOption &check,
                         const QCommandLineOption &apply, const QCommandLineOption &settings,
                         const QCommandLineOption &mgba, const QCommandLineOption &format,
                         const QCommandLineOption &emulator)
{
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("--check takes a FOLDER and no FILE."));
    // QCommandLineParser::value() would quietly take the last of several values, so a repeated
    // option is refused. --apply carries no value, and repeating it changes nothing.
    for (const QCommandLineOption *option : {&check, &settings, &mgba, &format, &emulator})
        if (parser.values(*option).size() > 1)
            return refuse(
                QStringLiteral("--%1 is given more than once.").arg(option->names().first()));
    CommandLine command;
    command.action = CommandLine::Action::Check;
    command.checkFolder = parser.value(check);
    command.apply = parser.isSet(apply);
    if (command.checkFolder.isEmpty())
        return refuse(QStringLiteral("The FOLDER given is empty."));
    // An empty string in the result means "not given", so an option given with an empty value, as
    // in --settings "", is refused rather than silently turned into the default.
    if (parser.isSet(settings)) {
        command.settingsFile = parser.value(settings);
        if (command.settingsFile.isEmpty())
            return refuse(QStringLiteral("The settings FILE given is empty."));
    }
    if (parser.isSet(mgba)) {
        command.mgbaConfig = parser.value(mgba);
        if (command.mgbaConfig.isEmpty())
            return refuse(QStringLiteral("The mGBA FILE given is empty."));
    }
    if (parser.isSet(format)) {
        const std::optional<ReportFormat> named = reportFormatNamed(parser.value(format));
        if (!named)
            return refuse(QStringLiteral("--format is text, csv or json, not '%1'.")
                              .arg(parser.value(format)));
        command.format = *named;
    }
    if (parser.isSet(emulator)) {
        command.emulator = parser.value(emulator);
        if (!findBuild(command.emulator.toStdString()))
            return refuse(QStringLiteral("--emulator is %1, not '%2'.")
                              .arg(buildNames(QStringLiteral(" or ")), command.emulator));
    }
    return command;
}

} // namespace

QStringList argumentsOf(int argc, const char *const *argv)
{
#ifdef _WIN32
    // The narrow arguments are in the ANSI code page, which cannot hold every name: the wide
    // command line can. Other arguments than the process's own (a test's) are taken as given.
    if (argv == __argv) {
        int count = 0;
        // The wide list is used only when it has as many entries as argc; otherwise the narrow
        // arguments below are taken. Its strings lie in the one block CommandLineToArgvW
        // allocates, so they are copied into QStrings before the single LocalFree.
        if (wchar_t **wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
            QStringList arguments;
            for (int i = 0; i < count; ++i)
                arguments << QString::fromWCharArray(wide[i]);
            ::LocalFree(wide);
            if (count == argc)
                return arguments;
        }
    }
#endif
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Settles the request in a fixed order: parse errors, help, version, --check, the options that
// need --check, then FILE. The earlier one wins: "--help --check roms" prints the help and checks
// nothing, while an unknown option is refused even next to --help.
CommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Edits the per-game settings file of a Game Boy Advance emulator."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Print the version and exit."));
    const QCommandLineOption check(
        QStringLiteral("check"),
        QStringLiteral("Check every ROM image (.gba) and archive (.zip) below FOLDER against the "
                       "settings file, without a window: one row a ROM with what the emulator "
                       "will apply, a verdict and a suggestion. Writes no file without --apply. "
                       "Exit status 0 when every ROM is ok, 1 when any is not, 2 for a wrong "
                       "command line or a settings file that cannot be read."),
        QStringLiteral("FOLDER"));
    const QCommandLineOption apply(
        QStringLiteral("apply"),
        QStringLiteral("With --check: write every suggestion into the settings file without a "
                       "question, in one replace (the file as it was is kept beside it as "
                       "FILE.before-apply), then report the ROMs as judged after it. One line a "
                       "section written on standard error. A code that ROMs with different "
                       "needs share is never written. Exit status 2 also when the settings file "
                       "cannot be written, or changes under it twice."));
#ifdef _WIN32
    // No build's own file is known there: it must have been chosen or be named.
    const QString settingsDefault =
        QStringLiteral("default: the one File > Setup chose; where the emulator builds read it "
                       "on Windows is not known here, so with none chosen, name it");
#else
    const QString settingsDefault =
        QStringLiteral("default: the one File > Setup chose, or else the one the emulator build "
                       "reads: ~/.config/visualboyadvance-m/vba-over.ini for VBA-M, "
                       "~/.local/share/visualboyadvance-m/vba-over.ini for its SDL program, "
                       "~/.vba/vba-over.ini for VisualBoyAdvance 1.8");
#endif
    const QCommandLineOption settings(
        QStringLiteral("settings"),
        QStringLiteral("With --check: the settings file to check against (%1). A file the build "
                       "does not read gets the verdict settings_file_not_read.")
            .arg(settingsDefault),
        QStringLiteral("FILE"));
    const QCommandLineOption mgba(
        QStringLiteral("mgba"),
        QStringLiteral("With --check: mGBA's config.ini, whose overrides add what mGBA will "
                       "apply, its verdict and its suggestion (default: the one File > mGBA's "
                       "File chose, if any)."),
        QStringLiteral("FILE"));
    const QCommandLineOption format(
        QStringLiteral("format"),
        QStringLiteral("With --check: text (an aligned table, the default), csv or json."),
        QStringLiteral("FORMAT"));
    const QCommandLineOption emulator(
        QStringLiteral("emulator"),
        QStringLiteral("With --check: the emulator build to judge for, one of %1 (default: the "
                       "one chosen in the window, or vbam-2.2).")
            .arg(buildNames(QStringLiteral(", "))),
        QStringLiteral("NAME"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(check);
    parser.addOption(apply);
    parser.addOption(settings);
    parser.addOption(mgba);
    parser.addOption(format);
    parser.addOption(emulator);
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("A ROM image (.gba) or a ZIP archive holding one, opened as File > Open "
                       "would open it."),
        QStringLiteral("[FILE]"));

    // parse() returns false on an error, where process() would print the message and end the
    // program itself.
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    if (parser.isSet(help))
        return print(helpText(parser));
    if (parser.isSet(version))
        return print(programName + QStringLiteral(" " TAMSEL_VERSION "\n"));

    const QStringList files = parser.positionalArguments();
    if (parser.isSet(check))
        return checkCommand(parser, check, apply, settings, mgba, format, emulator);
    // From here on --check is absent, so the options that go with it are refused instead of being
    // ignored.
    if (parser.isSet(settings) || parser.isSet(format))
        return refuse(QStringLiteral("--settings and --format go with --check."));
    if (parser.isSet(mgba))
        return refuse(QStringLiteral("--mgba goes with --check."));
    if (parser.isSet(emulator))
        return refuse(QStringLiteral("--emulator goes with --check."));
    if (parser.isSet(apply))
        return refuse(QStringLiteral("--apply goes with --check."));
    if (files.size() > 1)
        return refuse(QStringLiteral("One FILE at most, but %1 were given.").arg(files.size()));
    CommandLine command;
    if (!files.isEmpty()) {
        // An empty `file` stands for no FILE at all, so without this an empty argument would just
        // start the program without a word.
        if (files.first().isEmpty())
            return refuse(QStringLiteral("The FILE given is empty."));
        command.file = files.first();
    }
    return command;
}

FilePath argumentPath(int argc, const char *const *argv, const QString &option, const QString &text)
{
#ifndef _WIN32
    // Read as QCommandLineParser reads them: "--name=value", "--name value", short options
    // without values, and after "--" the positional arguments alone.
    const QByteArray wanted = option.toLatin1();
    // Overwritten by each later match instead of returned at the first, because the parser's
    // value() gives the last one too.
    std::optional<QByteArray> found;
    bool positionalOnly = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        QByteArray value;
        bool wantedHere = false;
        // A lone "-" counts as positional, as does everything after "--"; such arguments match
        // only when the caller asks for FILE with an empty `option`.
        if (positionalOnly || argument == "-" || !argument.startsWith('-')) {
            value = argument;
            wantedHere = option.isEmpty();
        } else if (argument == "--") {
            positionalOnly = true;
            continue;
        } else if (argument.startsWith("--")) {
            const qsizetype equals = argument.indexOf('=');
            // For "--check=roms" the sign is at 7, so mid(2, 5) gives "check" and the value starts
            // at 8; without a sign the length -1 takes the rest of the argument.
            const QByteArray name = argument.mid(2, equals < 0 ? -1 : equals - 2);
            if (equals >= 0)
                value = argument.sliced(equals + 1);
            else if (takesValue(name) && i + 1 < argc)
                value = argv[++i];
            else
                continue;
            // A value in an argument of its own was consumed by ++i above, so it is not seen as
            // positional, even when it starts with a dash. A flag such as --apply, or a value
            // option standing last, has already left through the continue.
            wantedHere = !option.isEmpty() && name == wanted;
        } else {
            continue;
        }
        // Bytes are accepted only when they decode to the text the parser returned, so the path
        // cannot differ from the name the player is shown.
        if (wantedHere && decodeFileName(value) == text)
            found = value;
    }
    if (found)
        return FilePath(*found, text);
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    Q_UNUSED(option);
#endif
    return text;
}

int answer(const CommandLine &command)
{
    // A refusal goes to standard error as one line, so that redirected output holds only what was
    // asked for. Help and version bring their own line breaks.
    if (command.action == CommandLine::Action::Refuse)
        console::writeLine(stderr, command.text);
    else
        console::write(stdout, command.text.toUtf8());
    return command.exitCode;
}

} // namespace tamsel
