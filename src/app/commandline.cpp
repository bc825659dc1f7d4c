#include "commandline.h"

#include "version.h"

#include <QCommandLineParser>

#include <cstdio>

namespace tamsel {

namespace {

const QString programName = QStringLiteral("tamsel");

CommandLine refuse(const QString &reason)
{
    CommandLine command;
    command.action = CommandLine::Action::Refuse;
    command.text =
        programName + QStringLiteral(": ") + reason + QStringLiteral(" See tamsel --help.");
    command.exitCode = 2;
    return command;
}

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
    const qsizetype usageEnd = qtText.indexOf(QLatin1Char('\n'));
    return QStringLiteral("Usage: tamsel [options] [FILE]") + qtText.mid(usageEnd);
}

} // namespace

QStringList argumentsOf(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

CommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Edits the per-game settings file of a Game Boy Advance emulator."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Print the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("A ROM image (.gba) or a ZIP archive holding one, opened as File > Open "
                       "would open it."),
        QStringLiteral("[FILE]"));

    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    if (parser.isSet(help))
        return print(helpText(parser));
    if (parser.isSet(version))
        return print(programName + QStringLiteral(" " TAMSEL_VERSION "\n"));

    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return refuse(QStringLiteral("One FILE at most, but %1 were given.").arg(files.size()));
    CommandLine command;
    if (!files.isEmpty()) {
        if (files.first().isEmpty())
            return refuse(QStringLiteral("The FILE given is empty."));
        command.file = files.first();
    }
    return command;
}

int answer(const CommandLine &command)
{
    const QByteArray text = command.text.toLocal8Bit();
    if (command.action == CommandLine::Action::Refuse)
        std::fprintf(stderr, "%s\n", text.constData());
    else
        std::fputs(text.constData(), stdout);
    return command.exitCode;
}

} // namespace tamsel
