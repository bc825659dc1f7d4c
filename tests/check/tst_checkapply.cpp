// tamsel --check FOLDER --apply, run as the real program with no display: every suggestion
// written in one replace, the lines it says, the report after it, the exit statuses, nothing
// written when nothing applies, and a code that ROMs with different needs share left alone.
// The retry when the settings file changed since it was read is driven through the function.
#include "check/checksession.h"
#include "checkroms.h"
#include "fixtures.h"
#include "headlessrun.h"
#include "settingsfile/apply.h"
#include "testenvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

using checkroms::image;
using checkroms::put;
using fixtures::readFile;
using fixtures::Run;
using fixtures::writeFile;
using tamsel::beforeApplyPath;

namespace {

QString program()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tamsel");
}

// The json report's rows by file name: verdict, suggestion and note.
QMap<QString, QJsonObject> rowsByName(const QByteArray &json)
{
    QMap<QString, QJsonObject> rows;
    for (const QJsonValue &value : QJsonDocument::fromJson(json).array()) {
        const QJsonObject row = value.toObject();
        rows.insert(QFileInfo(row.value("path").toString()).fileName(), row);
    }
    return rows;
}

// Ruby's clock and flash lost to an EEPROM line, Sapphire's type left automatic with a clock
// it does not have, Emerald fine; a comment and an LF file.
const QByteArray lfSettings = "; my own notes\n[AXVE]\nsaveType=1\nuseBios=1\n\n"
                              "# Sapphire next\n[AXPE]\nrtcEnabled=1\nsaveType=0\n"
                              "[BPEE]\nrtcEnabled=1\nflashSize=131072\nsaveType=3\n";
const QByteArray lfApplied = "; my own notes\n\n# Sapphire next\n"
                             "[BPEE]\nrtcEnabled=1\nflashSize=131072\nsaveType=3\n"
                             "[AXVE]\nrtcEnabled=1\nflashSize=131072\nsaveType=3\nuseBios=1\n"
                             "[AXPE]\nrtcEnabled=0\nsaveType=2\n";

// What this process writes on standard error from its making to finish().
class StandardErrorCapture {
public:
    StandardErrorCapture() : m_file(std::tmpfile())
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(::fileno(m_file), STDERR_FILENO);
    }
    ~StandardErrorCapture()
    {
        finish();
        std::fclose(m_file);
    }

    QByteArray finish()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
            m_saved = -1;
        }
        QFile said;
        said.open(::fileno(m_file), QIODevice::ReadOnly);
        said.seek(0);
        return said.readAll();
    }

private:
    std::FILE *m_file;
    int m_saved = -1;
};

} // namespace

class TestCheckApply : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // A folder of ROMs: Ruby and Sapphire need another section, Emerald is right.
    QString romFolder(const QString &name)
    {
        const QString folder = m_dir.filePath(name);
        put(folder + "/ruby.gba", image("POKEMON RUBY", "AXVE", "FLASH1M_V103 SIIRTC_V001"));
        put(folder + "/sapphire.gba", image("POKEMON SAPP", "AXPE", "SRAM_V113"));
        put(folder + "/emerald.gba", image("POKEMON EMER", "BPEE", "FLASH1M_V103 SIIRTC_V001"));
        return folder;
    }

    static tamsel::CheckSetup setupOf(const QString &folder, const QString &ini)
    {
        tamsel::CheckSetup setup;
        setup.folder = folder;
        setup.settingsFile = ini;
        setup.threads = 2;
        return setup;
    }

    Run apply(const QString &folder, const QString &ini)
    {
        return fixtures::runWithoutDisplay(
            program(), {"--check", folder, "--apply", "--settings", ini, "--format=json"});
    }

private slots:
    void init() { TestEnvironment::instance().clearStore(); }

    void appliesEverySuggestionInOneSave()
    {
        const QString folder = romFolder("lf");
        const QString ini = m_dir.filePath("lf.ini");
        writeFile(ini, lfSettings);
        const Run run = apply(folder, ini);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray("AXVE POKEMON RUBY: rtcEnabled=1 flashSize=131072 saveType=3\n"
                                     "AXPE POKEMON SAPP: rtcEnabled=0 saveType=2\n"));
        QCOMPARE(readFile(ini), lfApplied);
        QCOMPARE(readFile(beforeApplyPath(ini)), lfSettings);
        const auto rows = rowsByName(run.out);
        QCOMPARE(rows.size(), 3);
        for (const QJsonObject &row : rows)
            QCOMPARE(row.value("verdict").toString(), QStringLiteral("ok"));
        QCOMPARE(rows.value("ruby.gba").value("section").toInt(), 8);

        // Once more: nothing to apply, nothing written, and it says so.
        const QDateTime written = QFileInfo(ini).lastModified();
        const Run again = apply(folder, ini);
        QCOMPARE(again.exitCode, 0);
        QVERIFY2(again.err.startsWith("tamsel: nothing to apply"), again.err.constData());
        QCOMPARE(again.err.count('\n'), 1);
        QCOMPARE(readFile(ini), lfApplied);
        QCOMPARE(QFileInfo(ini).lastModified(), written);
        QCOMPARE(readFile(beforeApplyPath(ini)), lfSettings);
    }

    // A CR LF file stays CR LF. No settings file, and every ROM right without a section:
    // nothing to apply, and no file is made.
    void keepsTheFilesEndingsAndMakesNoFileForNothing()
    {
        const QString folder = romFolder("crlf");
        const QString ini = m_dir.filePath("crlf.ini");
        writeFile(ini, "# mine\r\n[AXVE]\r\nsaveType=1\r\n");
        QCOMPARE(apply(folder, ini).exitCode, 0);
        QCOMPARE(readFile(ini),
                 "# mine\r\n[AXVE]\r\nrtcEnabled=1\r\nflashSize=131072\r\nsaveType=3\r\n");

        const QString missing = m_dir.filePath("none.ini");
        const Run none = apply(folder, missing);
        QCOMPARE(none.exitCode, 0);
        QVERIFY2(none.err.contains("tamsel: nothing to apply"), none.err.constData());
        QVERIFY(!QFile::exists(missing));
        QVERIFY(!QFile::exists(beforeApplyPath(missing)));
    }

    // Two ROMs of one code that need different settings: no section is written for it, its rows
    // say why, and the check still is not all ok.
    void leavesACodeWithSeveralNeedsAlone()
    {
        const QString folder = romFolder("shared");
        put(folder + "/hack.gba", image("RUBY HACK", "AXVE", "SRAM_V113"));
        const QString ini = m_dir.filePath("shared.ini");
        writeFile(ini, lfSettings);
        const Run run = apply(folder, ini);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QByteArray("AXPE POKEMON SAPP: rtcEnabled=0 saveType=2\n"));
        const auto rows = rowsByName(run.out);
        for (const QString name : {"ruby.gba", "hack.gba"}) {
            QCOMPARE(rows.value(name).value("verdict").toString(), "one_code_several_needs");
            QVERIFY2(rows.value(name).value("note").toString().contains("no section was written"),
                     qPrintable(rows.value(name).value("note").toString()));
        }
        QCOMPARE(rows.value("sapphire.gba").value("verdict").toString(), "ok");
        QVERIFY(readFile(ini).startsWith("; my own notes\n[AXVE]\nsaveType=1\nuseBios=1\n"));
    }

    // The settings file cannot be replaced as a whole (the copy beside it cannot be made, a
    // fault root meets too): exit 2, one message naming the file, nothing written.
    void refusesWhenTheFileCannotBeWritten()
    {
        const QString folder = romFolder("unwritable");
        const QString ini = m_dir.filePath("unwritable.ini");
        writeFile(ini, lfSettings);
        QVERIFY(QDir().mkpath(beforeApplyPath(ini)));
        const Run run = apply(folder, ini);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.startsWith("tamsel: ") && run.err.contains("unwritable.ini.before-apply"),
                 run.err.constData());
        QCOMPARE(run.err.count('\n'), 1);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(readFile(ini), lfSettings);
    }

    void whichOptionsGoTogether()
    {
        const Run alone = fixtures::runWithoutDisplay(program(), {"--apply"});
        QCOMPARE(alone.exitCode, 2);
        QVERIFY2(alone.err.startsWith("tamsel: --apply goes with --check."), alone.err.constData());
        const Run help = fixtures::runWithoutDisplay(program(), {"--help"});
        QVERIFY(help.out.contains("--check FOLDER [--apply]"));
        QVERIFY(help.out.contains("Writes no file"));
    }

    // A build that reads no section: an empty 128K save file, as a new file, for each game only
    // that is missing for; a game only the emulator's own options serve is told so and given
    // nothing; one with a save file already there, or a code two ROMs with other needs share,
    // gets no file. The settings file is left alone.
    void makesTheEmptySaveFilesForABuildThatReadsNoSection()
    {
        const QString folder = m_dir.filePath("nosection");
        const QByteArray pokemon = "FLASH1M_V103 SIIRTC_V001";
        put(folder + "/hack.gba", image("FLASHEEP", "ZHCK", pokemon));
        put(folder + "/own.gba", image("SRAM_GAME", "ZOWN", "EEPROM_V124"));
        put(folder + "/small.gba", image("FLASHEEP", "ZSML", pokemon));
        const QByteArray smallSave(65536, '\x5a');
        put(folder + "/small.sav", smallSave);
        put(folder + "/twin.gba", image("FLASHEEP", "ZTWN", pokemon));
        put(folder + "/twin2.gba", image("SRAM GAME", "ZTWN", "SRAM_V113"));
        const QString ini = m_dir.filePath("nosection.ini");
        const QByteArray settings = "[ZHCK]\nsaveType=3\n";
        writeFile(ini, settings);
        const QStringList args{"--check", folder,       "--apply",  "--settings",
                               ini,       "--emulator", "vbam-2.2", "--format=json"};
        const Run run = fixtures::runWithoutDisplay(program(), args);
        QCOMPARE(run.exitCode, 1);
        const QString hackSave = QDir::toNativeSeparators(folder + "/hack.sav");
        QCOMPARE(QString::fromLocal8Bit(run.err),
                 "ZHCK FLASHEEP: " + hackSave + " (an empty 128K save file)\n");
        QCOMPARE(readFile(folder + "/hack.sav"), QByteArray(131072, '\xff'));
        QCOMPARE(readFile(folder + "/small.sav"), smallSave);
        QVERIFY(!QFile::exists(folder + "/twin.sav") && !QFile::exists(folder + "/twin2.sav"));
        QVERIFY(!QFile::exists(folder + "/own.sav"));
        QCOMPARE(readFile(ini), settings);
        QVERIFY(!QFile::exists(beforeApplyPath(ini)));

        const auto rows = rowsByName(run.out);
        QCOMPARE(rows.value("hack.gba").value("verdict").toString(), "ok");
        QCOMPARE(rows.value("small.gba").value("verdict").toString(), "no_section");
        const QString ownNote = rows.value("own.gba").value("note").toString();
        QVERIFY2(ownNote.contains("only the emulator's own options for all games give it")
                     && ownNote.contains("Save type EEPROM"),
                 qPrintable(ownNote));
        QCOMPARE(rows.value("own.gba").value("verdict").toString(), "no_section");
        for (const QString name : {"twin.gba", "twin2.gba"})
            QCOMPARE(rows.value(name).value("verdict").toString(), "one_code_several_needs");

        // The file made is not made again, nor written over.
        const QDateTime made = QFileInfo(folder + "/hack.sav").lastModified();
        const Run again = fixtures::runWithoutDisplay(program(), args);
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.startsWith("tamsel: nothing to apply"), again.err.constData());
        QCOMPARE(QFileInfo(folder + "/hack.sav").lastModified(), made);
    }

    // A ROM whose name is Latin-1 bytes, not valid in the file-name encoding: its empty save
    // file gets the name the emulator builds from those bytes, and the check after it finds it.
    void makesTheSaveFileUnderTheRomsOwnBytes()
    {
        const QString folder = m_dir.filePath("latin1");
        QDir().mkpath(folder);
        const QByteArray romName = QFile::encodeName(folder) + "/caf\xe9-latin1.gba";
        const QByteArray rom = image("FLASHEEP", "ZCAF", "FLASH1M_V103 SIIRTC_V001");
        std::FILE *out = std::fopen(romName.constData(), "wb");
        QVERIFY(out);
        QCOMPARE(std::fwrite(rom.constData(), 1, std::size_t(rom.size()), out),
                 std::size_t(rom.size()));
        std::fclose(out);
        const QString ini = m_dir.filePath("latin1.ini");
        writeFile(ini, "");
        const QStringList args{"--check", folder,       "--apply",  "--settings",
                               ini,       "--emulator", "vbam-2.2", "--format=json"};
        const Run run = fixtures::runWithoutDisplay(program(), args);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QStringList names;
        for (const QByteArray &name : [&] {
                 QList<QByteArray> found;
                 if (DIR *d = ::opendir(QFile::encodeName(folder).constData())) {
                     while (const dirent *e = ::readdir(d))
                         found << QByteArray(e->d_name);
                     ::closedir(d);
                 }
                 return found;
             }())
            names << QString::fromLatin1(name.toHex());
        names.sort();
        QStringList expected{QString::fromLatin1(QByteArray(".").toHex()),
                             QString::fromLatin1(QByteArray("..").toHex()),
                             QString::fromLatin1(QByteArray("caf\xe9-latin1.gba").toHex()),
                             QString::fromLatin1(QByteArray("caf\xe9-latin1.sav").toHex())};
        expected.sort();
        QCOMPARE(names, expected);
        const Run again = fixtures::runWithoutDisplay(program(), args);
        QCOMPARE(again.exitCode, 0);
        QCOMPARE(rowsByName(again.out).first().value("verdict").toString(), "ok");
        // The temporary folder is removed by names as text, which cannot give these.
        for (const char *name : {"/caf\xe9-latin1.gba", "/caf\xe9-latin1.sav"})
            ::unlink((QFile::encodeName(folder) + name).constData());
    }

    // With mGBA's file: after the settings file, one replace of mGBA's file with every game's
    // override, its other lines kept; when that replace fails, the message says the settings
    // file was written.
    void writesMgbasFileAfterTheSettingsFile()
    {
        const QString folder = romFolder("mgba");
        const QString ini = m_dir.filePath("mgba.ini");
        writeFile(ini, lfSettings);
        const QString config = m_dir.filePath("config.ini");
        const QByteArray ports = "[ports.qt]\nshowLibrary=1\n";
        writeFile(config, ports);
        const QStringList args{"--check", folder,   "--apply", "--settings",
                               ini,       "--mgba", config,    "--format=json"};
        const Run run = fixtures::runWithoutDisplay(program(), args);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray("AXVE POKEMON RUBY: rtcEnabled=1 flashSize=131072 saveType=3\n"
                                     "AXPE POKEMON SAPP: rtcEnabled=0 saveType=2\n"
                                     "AXVE POKEMON RUBY: mGBA's override savetype=FLASH1M "
                                     "hardware=1\n"
                                     "BPEE POKEMON EMER: mGBA's override savetype=FLASH1M "
                                     "hardware=1\n"));
        QCOMPARE(readFile(ini), lfApplied);
        QCOMPARE(readFile(config), ports
                                       + "[override.AXVE]\nsavetype=FLASH1M\nhardware=1\n"
                                         "[override.BPEE]\nsavetype=FLASH1M\nhardware=1\n");
        for (const QJsonObject &row : rowsByName(run.out))
            QCOMPARE(row.value("mgba_verdict").toString(), QStringLiteral("ok"));

        // mGBA's file cannot be made: its folder is not there.
        writeFile(ini, lfSettings);
        const QString nowhere = m_dir.filePath("no such folder/config.ini");
        const Run failed = fixtures::runWithoutDisplay(
            program(), {"--check", folder, "--apply", "--settings", ini, "--mgba", nowhere});
        QVERIFY2(failed.err.contains("tamsel: the settings file "
                                     + QDir::toNativeSeparators(ini).toLocal8Bit()
                                     + " was written; mGBA's file was not: "),
                 failed.err.constData());
        QVERIFY(!failed.err.contains("mGBA's override"));
        // The report still comes, but a file not written is no success.
        QCOMPARE(failed.exitCode, 2);
        QVERIFY(!failed.out.isEmpty());
        QCOMPARE(readFile(ini), lfApplied);
        QVERIFY(!QFileInfo::exists(nowhere));
    }

    // Changed since it was read (here: the bytes judged are not the file's): read and judged
    // again, and applied to the file as it now stands.
    void triesOnceMoreWhenTheFileChangedUnderIt()
    {
        const QString folder = romFolder("changed");
        const QString ini = m_dir.filePath("changed.ini");
        writeFile(ini, lfSettings);
        tamsel::CheckSession session(setupOf(folder, ini));
        QVERIFY(!session.open());
        session.read();
        const QByteArray other = "# written meanwhile\n[AXVE]\nsaveType=2\n";
        writeFile(ini, other);
        const tamsel::ApplyReport report = session.apply();
        QCOMPARE(report.outcome, tamsel::ApplyReport::Outcome::Written);
        // Sapphire's stale suggestion is not written: judged again, it has no section to fix.
        QCOMPARE(readFile(ini),
                 "# written meanwhile\n[AXVE]\nrtcEnabled=1\nflashSize=131072\nsaveType=3\n");
        QCOMPARE(readFile(tamsel::beforeApplyPath(ini)), other);
        QCOMPARE(session.rows().size(), std::size_t(3));
        for (const tamsel::CheckRow &row : session.rows())
            QCOMPARE(row.verdict, tamsel::BuildVerdict::Ok);
    }

    // No settings file named and none Tamsel can know (VBA-M on Windows): every ROM is judged
    // as having no section, it says so, and the apply writes nothing anywhere.
    void noSettingsFileChosenWritesNothing()
    {
        const QString folder = romFolder("none chosen");
        tamsel::CheckSetup setup = setupOf(folder, QString());
        setup.build = tamsel::findBuild("vba-1.8"); // no detection: a section is needed
        tamsel::CheckSession session(setup);
        QVERIFY(!session.open());
        QCOMPARE(session.notices().size(), std::size_t(1));
        QCOMPARE(int(session.notices().front().cause),
                 int(tamsel::CheckNotice::Cause::NoSettingsFileChosen));
        session.read();
        QCOMPARE(session.rows().size(), std::size_t(3));
        bool suggested = false;
        for (const tamsel::CheckRow &row : session.rows()) {
            QVERIFY(!row.sectionLine);
            suggested = suggested || row.suggested.has_value();
        }
        QVERIFY(suggested);
        const QStringList before = QDir(folder).entryList(QDir::Files);
        const tamsel::ApplyReport report = session.apply();
        QCOMPARE(report.outcome, tamsel::ApplyReport::Outcome::Refused);
        QVERIFY2(report.failures.join(' ').contains("no settings file is chosen"),
                 qPrintable(report.failures.join(' ')));
        QCOMPARE(QDir(folder).entryList(QDir::Files), before);
    }

    // Another program writes the file after the rows are judged and before the apply writes:
    // once, and the rows are judged again and written into its file; again on the second
    // try, and nothing is written, the message naming the file (--apply then exits 2). The
    // same where the rows are judged by the file the build reads (the window's check of a file
    // in another place): the apply writes the file given, judged by it.
    void theFileChangedBetweenTheJudgingAndTheWrite_data()
    {
        QTest::addColumn<int>("changes");
        QTest::addColumn<bool>("byFileRead");
        QTest::newRow("once") << 1 << false;
        QTest::newRow("twice") << 2 << false;
        QTest::newRow("once, judged by the file read") << 1 << true;
        QTest::newRow("twice, judged by the file read") << 2 << true;
    }
    void theFileChangedBetweenTheJudgingAndTheWrite()
    {
        QFETCH(int, changes);
        QFETCH(bool, byFileRead);
        if (byFileRead)
            TAMSEL_SKIP_WHERE_NO_PLACE("vbam-2.2");
        const QString name = QStringLiteral("between%1%2").arg(changes).arg(byFileRead);
        const QString folder = romFolder(name);
        const QString ini = m_dir.filePath(name + ".ini");
        writeFile(ini, lfSettings);
        tamsel::CheckSetup setup = setupOf(folder, ini);
        setup.judgeByFileRead = byFileRead;
        tamsel::CheckSession session(setup);
        QVERIFY(!session.open());
        session.read();
        // The build reads its own folder in the tests' home, where there is no file: judged by
        // that, every row says so.
        const auto expected = [&](tamsel::BuildVerdict otherwise) {
            return byFileRead ? tamsel::BuildVerdict::SettingsFileNotRead : otherwise;
        };
        QCOMPARE(session.rows().size(), std::size_t(3));
        if (byFileRead)
            for (const tamsel::CheckRow &row : session.rows())
                QCOMPARE(row.verdict, tamsel::BuildVerdict::SettingsFileNotRead);

        QByteArray other; // what the other program wrote last
        std::vector<int> attempts;
        const auto otherProgram = [&](int attempt) {
            attempts.push_back(attempt);
            if (attempt > changes)
                return;
            other =
                "# written meanwhile, " + QByteArray::number(attempt) + "\n[AXVE]\nsaveType=2\n";
            writeFile(ini, other);
        };
        // The check itself says nothing on standard error: the command line does.
        StandardErrorCapture err;
        const tamsel::ApplyReport report = session.apply(std::nullopt, {}, otherProgram);
        QCOMPARE(err.finish(), QByteArray());
        QCOMPARE(attempts, (std::vector<int>{1, 2}));
        if (changes == 1) {
            QCOMPARE(report.outcome, tamsel::ApplyReport::Outcome::Written);
            QCOMPARE(report.written,
                     QStringList{"AXVE POKEMON RUBY: rtcEnabled=1 flashSize=131072 saveType=3"});
            QCOMPARE(report.failures, QStringList());
            QCOMPARE(readFile(ini), "# written meanwhile, 1\n[AXVE]\nrtcEnabled=1\n"
                                    "flashSize=131072\nsaveType=3\n");
            QCOMPARE(readFile(beforeApplyPath(ini)), other);
            for (const tamsel::CheckRow &row : session.rows())
                QCOMPARE(row.verdict, expected(tamsel::BuildVerdict::Ok));
        } else {
            QCOMPARE(report.outcome, tamsel::ApplyReport::Outcome::Refused);
            QCOMPARE(report.written, QStringList());
            QCOMPARE(report.failures,
                     QStringList{QStringLiteral("the settings file %1 changed while the "
                                                "suggestions were applied, twice over; nothing "
                                                "was written.")
                                     .arg(QDir::toNativeSeparators(ini))});
            QCOMPARE(readFile(ini), other);
            QVERIFY(!QFile::exists(beforeApplyPath(ini)));
            // Nothing to undo, and the session still judges against what it read.
            QVERIFY(!session.canUndo());
        }
    }

    // Where the file as it was cannot be kept as a second link to it (the settings file is a
    // link to a file on another file system), it is kept as a copy of its bytes; the settings
    // file is written through the link.
    void keepsACopyWhereNoSecondLinkCanBeMade()
    {
        TAMSEL_SKIP_ON_WINDOWS("it needs a symbolic link to a file on another file system");
        QTemporaryDir elsewhere(QStringLiteral("/dev/shm/tamsel-test-XXXXXX"));
        struct stat here {
        }, there{};
        if (!elsewhere.isValid() || ::stat(QFile::encodeName(m_dir.path()).constData(), &here) != 0
            || ::stat(QFile::encodeName(elsewhere.path()).constData(), &there) != 0
            || here.st_dev == there.st_dev)
            QSKIP("needs /dev/shm on a file system of its own");
        const QString target = elsewhere.filePath("vba-over.ini");
        writeFile(target, lfSettings);
        QVERIFY(
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const QString ini = m_dir.filePath("linked.ini");
        QVERIFY(QFile::link(target, ini));

        const Run run = apply(romFolder("linked"), ini);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray("AXVE POKEMON RUBY: rtcEnabled=1 flashSize=131072 saveType=3\n"
                                     "AXPE POKEMON SAPP: rtcEnabled=0 saveType=2\n"));
        QCOMPARE(readFile(target), lfApplied);
        QVERIFY(QFileInfo(ini).isSymLink());
        const QString kept = beforeApplyPath(ini);
        QVERIFY(!QFileInfo(kept).isSymLink());
        QCOMPARE(readFile(kept), lfSettings);
        // The copy has the mode of the file it copies, and so has the file written.
        const auto modeOf = [](const QString &file) {
            struct stat st {};
            return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
        };
        QCOMPARE(modeOf(kept), mode_t(0640));
        QCOMPARE(modeOf(target), mode_t(0640));
        // Nothing left beside them: no half-made link or copy.
        QCOMPARE(QDir(m_dir.path()).entryList({"linked.ini*"}, QDir::Files | QDir::System),
                 QStringList({"linked.ini", "linked.ini.before-apply"}));
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files), QStringList({"vba-over.ini"}));
    }

    // A symbolic link put where the copy goes is replaced by the copy, never written through:
    // the file it leads to stays as it was, or is not made. The settings file here or linked
    // into another file system (where the copy is made of its bytes).
    void neverWritesThroughALinkAtTheCopysName_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("victimThere");
        QTest::newRow("here, onto a file") << false << true;
        QTest::newRow("here, onto no file") << false << false;
        QTest::newRow("linked, onto a file") << true << true;
        QTest::newRow("linked, onto no file") << true << false;
    }
    void neverWritesThroughALinkAtTheCopysName()
    {
        QFETCH(bool, linked);
        QFETCH(bool, victimThere);
#ifdef _WIN32
        if (linked)
            QSKIP("a link made there is a shortcut file, which no program reads through");
#endif
        QTemporaryDir elsewhere(QStringLiteral("/dev/shm/tamsel-test-XXXXXX"));
        QVERIFY(elsewhere.isValid());
        const QString name = QStringLiteral("victim%1%2").arg(linked).arg(victimThere);
        const QString ini = m_dir.filePath(name + ".ini");
        QString target = ini;
        if (linked) {
            target = elsewhere.filePath("vba-over.ini");
            QVERIFY(QFile::link(target, ini));
        }
        writeFile(target, lfSettings);
        const QString victim = m_dir.filePath(name + "-victim");
        const QByteArray victimBytes = "not the program's\n";
        if (victimThere)
            writeFile(victim, victimBytes);
        QVERIFY(QFile::link(victim, beforeApplyPath(ini)));

        const Run run = apply(romFolder(name), ini);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(readFile(target), lfApplied);
        QVERIFY(!QFileInfo(beforeApplyPath(ini)).isSymLink());
        QCOMPARE(readFile(beforeApplyPath(ini)), lfSettings);
        if (victimThere)
            QCOMPARE(readFile(victim), victimBytes);
        else
            QVERIFY(!QFileInfo::exists(victim));
    }
};

QTEST_GUILESS_MAIN(TestCheckApply)
#include "tst_checkapply.moc"
