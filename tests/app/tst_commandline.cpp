// The command line: what each form of it asks for, and that the program answers help, version
// and a wrong command line by itself, with no display to open a window on.
#include "commandline.h"
#include "fixtures.h"
#include "headlessrun.h"
#include "testenvironment.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

using tamsel::CommandLine;
using Action = CommandLine::Action;

// Checks the command line at two levels. The parser is called in-process with argument lists and
// raw argv bytes, and its action, file, exit code and text are compared. The built program is also
// started as a child process, and its output and exit code, or the loader's report of the
// libraries it opened, are examined. Tests with a matching _data slot run once per row of that
// table. The last test copies the program into a temporary folder, where its window library is
// absent.
Q_DECLARE_METATYPE(CommandLine::Action)

namespace {

const QString program = QStringLiteral("tamsel");

using fixtures::Run;

Run runWithoutDisplay(const QStringList &arguments)
{
    // TAMSEL_PROGRAM is the path of the built program. The test that runs a copy passes its own
    // path to the fixture instead of coming through here.
    return fixtures::runWithoutDisplay(QStringLiteral(TAMSEL_PROGRAM), arguments);
}

// What the dynamic loader reports it loads for one run of the program (glibc's LD_DEBUG=libs,
// on standard error).
QByteArray librariesLoaded(const QStringList &arguments)
{
    // Returns whatever standard error holds, even after a timeout. A program that fails to start
    // yields an empty array, so a caller that looks for absent names must also look for one that
    // has to be there.
    QProcess process;
    // setProcessEnvironment replaces the child's whole environment, so the list starts from the
    // inherited one. With LD_DEBUG alone the child would lose variables such as PATH and
    // LD_LIBRARY_PATH.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TAMSEL_PROGRAM), arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        // kill() only asks for the end. The second wait lets the process finish before its output
        // is read and the QProcess is destroyed.
        process.waitForFinished();
    }
    return process.readAllStandardError();
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void parses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("textStart");

        QTest::newRow("nothing") << QStringList{} << Action::Start << QString() << 0 << QString();
        QTest::newRow("a ROM") << QStringList{"game.gba"} << Action::Start << "game.gba" << 0
                               << QString();
        QTest::newRow("an archive with blanks") << QStringList{"/roms/my game.zip"} << Action::Start
                                                << "/roms/my game.zip" << 0 << QString();
        QTest::newRow("a file that looks like an option, after --")
            << QStringList{"--", "-reverse"} << Action::Start << "-reverse" << 0 << QString();
        QTest::newRow("--help") << QStringList{"--help"} << Action::Print << QString() << 0
                                << "Usage: tamsel [options] [FILE]\n";
        // Help wins over a FILE given with it: the action is Print and the file stays empty.
        QTest::newRow("-h with a file") << QStringList{"-h", "game.gba"} << Action::Print
                                        << QString() << 0 << "Usage: tamsel [options] [FILE]\n";
        QTest::newRow("--version")
            << QStringList{"--version"} << Action::Print << QString() << 0 << "tamsel 1.2\n";
        QTest::newRow("-v") << QStringList{"-v"} << Action::Print << QString() << 0
                            << "tamsel 1.2\n";
        QTest::newRow("an unknown option") << QStringList{"--bogus", "game.gba"} << Action::Refuse
                                           << QString() << 2 << "tamsel: Unknown option 'bogus'.";
        // Only the prefix is compared here, so the row fixes the refusal and exit code 2 but not
        // the wording.
        QTest::newRow("Qt's own option") << QStringList{"-platform", "offscreen"} << Action::Refuse
                                         << QString() << 2 << "tamsel: ";
        QTest::newRow("two files") << QStringList{"a.gba", "b.zip"} << Action::Refuse << QString()
                                   << 2 << "tamsel: One FILE at most, but 2 were given.";
        // An empty argument is not the same as no argument. Both leave the file empty, but this
        // one is refused while the row "nothing" starts the program.
        QTest::newRow("an empty file name") << QStringList{""} << Action::Refuse << QString() << 2
                                            << "tamsel: The FILE given is empty.";
    }

    void parses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QString, file);
        QFETCH(int, exitCode);
        QFETCH(QString, textStart);

        // The program name takes the first place, as in argv, so the row "nothing" passes a list
        // of one element, not an empty one.
        const CommandLine command = tamsel::parseCommandLine(QStringList{program} + arguments);
        QCOMPARE(command.action, action);
        QCOMPARE(command.file, file);
        QCOMPARE(command.exitCode, exitCode);
        // Each string starts with an empty one, so rows with an empty textStart make no demand on
        // the text.
        QVERIFY2(command.text.startsWith(textStart), qPrintable(command.text));
        if (action == Action::Refuse) // one line, for standard error
            QVERIFY2(!command.text.contains(QLatin1Char('\n')), qPrintable(command.text));
    }

    // Each path argument by the bytes passed for it, found where the parser found its text,
    // even where two arguments read as one text.
    void pathArgumentsKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("bytes");

        // A lone byte e9, e8 or e7 is not valid UTF-8, so under a UTF-8 locale all three values
        // decode to "caf" and the same replacement character. They stand at argv 2, 4 and 6; a
        // search by text alone would give argv 2 for each, and the settings and mgba rows would
        // fail.
        const QByteArrayList twoOfOneText{"--check", "caf\xe9", "--settings",
                                          "caf\xe8", "--mgba",  "caf\xe7"};
        QTest::newRow("--check, one of three that read alike")
            << twoOfOneText << "check" << QByteArray("caf\xe9");
        QTest::newRow("--settings, one of three that read alike")
            << twoOfOneText << "settings" << QByteArray("caf\xe8");
        QTest::newRow("--mgba, one of three that read alike")
            << twoOfOneText << "mgba" << QByteArray("caf\xe7");
        // In the joined form the name and the value share one argument, so the bytes expected are
        // those after the equals sign.
        QTest::newRow("--settings=FILE")
            << QByteArrayList{"--check=caf\xe9", "--settings=caf\xe8.ini"} << "settings"
            << QByteArray("caf\xe8.ini");
        // The argument after an option that takes a value belongs to it even with leading dashes.
        // Reading "--caf\xe8" as an option would lose step before --check is reached.
        QTest::newRow("a value that looks like an option")
            << QByteArrayList{"--settings", "--caf\xe8", "--check", "-caf\xe9"} << "check"
            << QByteArray("-caf\xe9");
        // A null option name stands for FILE, which no option introduces.
        QTest::newRow("FILE after --")
            << QByteArrayList{"--", "-caf\xe9.gba"} << QString() << QByteArray("-caf\xe9.gba");
        QTest::newRow("FILE, valid text")
            << QByteArrayList{"caf\xc3\xa9.gba"} << QString() << QByteArray("caf\xc3\xa9.gba");
    }

    void pathArgumentsKeepTheirBytes()
    {
#ifdef _WIN32
        QSKIP("every argument there is text, which the wide command line holds");
#else
        QFETCH(QByteArrayList, arguments);
        QFETCH(QString, option);
        QFETCH(QByteArray, bytes);

        // The pointers borrow from the byte arrays in arguments, which must stay unchanged while
        // argv is in use. No null pointer ends the vector, so argc is its only bound: one more
        // than the number of arguments.
        std::vector<const char *> argv{"tamsel"};
        for (const QByteArray &argument : arguments)
            argv.push_back(argument.constData());
        const int argc = int(argv.size());
        const CommandLine command =
            tamsel::parseCommandLine(tamsel::argumentsOf(argc, argv.data()));
        QCOMPARE_NE(command.action, Action::Refuse);
        // The parser's own text for the option is handed to argumentPath, so the two are tested
        // together: parsing finds the text, and the lookup goes back from it to the bytes.
        const QString text = option == "check"      ? command.checkFolder
                             : option == "settings" ? command.settingsFile
                             : option == "mgba"     ? command.mgbaConfig
                                                    : command.file;
        const tamsel::FilePath path = tamsel::argumentPath(argc, argv.data(), option, text);
        QCOMPARE(path.bytes(), bytes);
        QCOMPARE(path.text(), QFile::decodeName(bytes));
#endif
    }

    void helpListsTheOptionsAndTheFile()
    {
        const QString help = tamsel::parseCommandLine({program, QStringLiteral("--help")}).text;
        for (const char *expected :
             {"-h, --help", "-v, --version", "FILE", "File > Open", "--check <FOLDER>",
              "--settings <FILE>", "--format <FORMAT>", "text (an aligned table"})
            QVERIFY2(help.contains(QLatin1String(expected)), expected);
        // QCommandLineParser puts this placeholder in its usage line when no application object
        // exists to give the name.
        QVERIFY(!help.contains(QLatin1String("<executable_name>")));
    }

    void programAnswersWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");

        QTest::newRow("--version")
            << QStringList{"--version"} << 0 << QByteArray("tamsel 1.2\n") << QByteArray();
        // The expected output ends in a line break although a refusal's parsed text has none, so
        // the break is added on printing. The version text carries its own.
        QTest::newRow("an unknown option")
            << QStringList{"--bogus"} << 2 << QByteArray()
            << QByteArray("tamsel: Unknown option 'bogus'. See tamsel --help.\n");
        QTest::newRow("two files")
            << QStringList{"a.gba", "b.gba"} << 2 << QByteArray()
            << QByteArray("tamsel: One FILE at most, but 2 were given. See tamsel --help.\n");
    }

    void programAnswersWithoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);

        const Run run = runWithoutDisplay(arguments);
        // Standard error is compared first, so a failed run shows what the program said and not
        // just a differing exit code.
        QCOMPARE(run.err, err);
        QCOMPARE(run.out, out);
        QCOMPARE(run.exitCode, exitCode);
    }

    void programPrintsItsHelpWithoutADisplay()
    {
        const Run run = runWithoutDisplay({QStringLiteral("--help")});
        QCOMPARE(run.err, QByteArray());
        QVERIFY2(run.out.startsWith("Usage: tamsel [options] [FILE]\n"), run.out.constData());
        QCOMPARE(run.exitCode, 0);
    }

    // The check above means something only if a program that does make its application object
    // fails there: without a display it must not get as far as a window.
    void withoutADisplayTheWindowCannotOpen()
    {
        TAMSEL_SKIP_ON_WINDOWS("Windows has no display to be without");
        const Run run = runWithoutDisplay({});
        QVERIFY2(run.exitCode != 0, run.err.constData());
        // It got as far as the window system: the window library was found and loaded.
        QVERIFY2(run.err.contains("platform plugin"), run.err.constData());
    }

    // What needs no window starts with Qt Core alone; the widget libraries come with the window.
    void answersAndTheCheckLoadNoWidgetLibrary_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("version") << QStringList{"--version"};
        QTest::newRow("a wrong command line") << QStringList{"--bogus"};
        // FOLDER is a marker that the test replaces with a temporary folder's path, since the
        // folder does not exist yet when the rows are built.
        QTest::newRow("the folder check") << QStringList{"--check", "FOLDER"};
    }

    void answersAndTheCheckLoadNoWidgetLibrary()
    {
#if !defined(Q_OS_LINUX) || !defined(__GLIBC__)
        QSKIP("the libraries a process loads are read from glibc's loader");
#endif
        QFETCH(QStringList, arguments);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        for (QString &argument : arguments)
            if (argument == QLatin1String("FOLDER"))
                argument = folder.path();
        const QByteArray loaded = librariesLoaded(arguments);
        // This check gives the three below their meaning: with an empty report, from a program
        // that did not start, they would all pass.
        QVERIFY2(loaded.contains("libQt6Core"), loaded.constData());
        QVERIFY2(!loaded.contains("libQt6Widgets"), loaded.constData());
        QVERIFY2(!loaded.contains("libQt6Gui"), loaded.constData());
        QVERIFY2(!loaded.contains("tamsel-window"), loaded.constData());
    }

    // A program without its window library says so and ends; the folder check does not need it.
    void withoutItsWindowLibraryTheProgramSaysSo()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The copy stands in a folder of its own, which is also the folder that the error message
        // must name as searched.
        const QString alone = folder.filePath(QFileInfo(QStringLiteral(TAMSEL_PROGRAM)).fileName());
        QVERIFY(QFile::copy(QStringLiteral(TAMSEL_PROGRAM), alone));
#ifdef _WIN32
        // The DLLs it needs stand beside a program there: every one but the window library.
        const QDir built = QFileInfo(QStringLiteral(TAMSEL_PROGRAM)).dir();
        for (const QString &dll : built.entryList({QStringLiteral("*.dll")}, QDir::Files)) {
            if (dll != QLatin1String("tamsel-window.dll"))
                QVERIFY(QFile::copy(built.filePath(dll), folder.filePath(dll)));
        }
#endif

        const Run window = fixtures::runWithoutDisplay(alone, {});
        // A missing window library ends with 1, apart from the 2 of a wrong command line.
        QCOMPARE(window.exitCode, 1);
        QVERIFY2(
            window.err.startsWith("tamsel: cannot open the window: the window library could "
                                  "not be loaded (looked for "
                                  + QFile::encodeName(QDir::toNativeSeparators(folder.path()))),
            window.err.constData());
        QCOMPARE(window.out, QByteArray());

        // The folder to check is a fresh subfolder, so it holds neither the copied program nor, on
        // Windows, the DLLs beside it.
        const QString roms = folder.filePath(QStringLiteral("roms"));
        QVERIFY(QDir().mkdir(roms));
        const Run check = fixtures::runWithoutDisplay(
            alone, {QStringLiteral("--check"), roms, QStringLiteral("--settings"),
                    folder.filePath(QStringLiteral("vba-over.ini"))});
        // The settings file named is never created and the folder is empty, yet the check ends
        // with 0 and reports the lack of ROMs on standard error.
        QCOMPARE(check.exitCode, 0);
        QVERIFY2(check.err.contains("there is no .gba or .zip file"), check.err.constData());
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a source file
// needs its meta-object code compiled in the same place.
TAMSEL_TEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
