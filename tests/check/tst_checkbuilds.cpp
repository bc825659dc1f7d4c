// tamsel --check --emulator NAME through the real program: each build's verdict, what it
// applies and the save file where that build keeps it; the build chosen in the window is the
// default.
#include "checkroms.h"
#include "fixtures.h"
#include "flashwriter.h"
#include "headlessrun.h"
#include "testenvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using checkroms::image;
using checkroms::put;

namespace {

QString program()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tamsel");
}

const QByteArray pokemon = "FLASH1M_V103 SIIRTC_V001";

} // namespace

class TestCheckBuilds : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_folder, m_ini;

    // The json rows of a check of the folder for a build, by file name: the settings file is the
    // one the build reads, where it reads one here.
    QMap<QString, QJsonObject> check(const QString &build)
    {
        // No build given: the one stored, or the default.
        const QString stored = TestEnvironment::store().value("Settings/Emulator").toString();
        const QString judged = !build.isEmpty() ? build
                               : fixtures::fileItReads(stored).isEmpty()
                                   ? QStringLiteral("vbam-2.2")
                                   : stored;
        QString ini = fixtures::fileItReads(judged);
        if (ini.isEmpty())
            ini = m_ini;
        else if (QFile::remove(ini), !QFile::copy(m_ini, ini))
            qWarning("could not copy the settings file to %s", qPrintable(ini));
        const fixtures::Run run = fixtures::runWithoutDisplay(
            program(), QStringList{"--check", m_folder, "--settings", ini, "--format", "json"}
                           + (build.isEmpty() ? QStringList() : QStringList{"--emulator", build}));
        if (ini != m_ini)
            QFile::remove(ini);
        if (run.exitCode != 1 || !run.err.isEmpty())
            qWarning("exit %d: %s", run.exitCode, run.err.constData());
        QMap<QString, QJsonObject> rows;
        for (const QJsonValue &row : QJsonDocument::fromJson(run.out).array()) {
            const QJsonObject object = row.toObject();
            rows.insert(QFileInfo(object.value("path").toString()).fileName(), object);
        }
        return rows;
    }

private slots:
    void initTestCase()
    {
        m_folder = m_dir.filePath(QStringLiteral("roms"));
        m_ini = m_dir.filePath(QStringLiteral("vba-over.ini"));
        // A patched game whose title the detection reads as a plain FLASH, with the section a
        // save of "Use the ROM's settings" writes.
        put(m_folder + "/hack.gba", image("FLASHEEP", "ZHCK", pokemon));
        fixtures::writeFile(m_ini, "[ZHCK]\r\nrtcEnabled=1\r\nflashSize=131072\r\nsaveType=3\r\n");
        // Played on mGBA: its save carries the clock's 16 bytes; 1.8 keeps its own save.
        put(m_folder + "/mgba.gba", image("SOME GAME", "ZMGB", pokemon));
        put(m_folder + "/mgba.sav", QByteArray(131072 + 16, '\x5a'));
        put(TestEnvironment::instance().home() + "/.vba/mgba.sav", QByteArray(65536, '\xff'));
        // A 64 KiB save beside a game that names FLASH1M_.
        put(m_folder + "/small.gba", image("SOME GAME", "ZSML", pokemon));
        put(m_folder + "/small.sav", QByteArray(65536, '\xff'));
    }

    void init() { TestEnvironment::instance().clearStore(); }

    void eachBuild_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("game");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("applies");
        QTest::addColumn<QString>("saveFile");
        QTest::addColumn<QString>("advice"); // the suggestion, or a part of the note
        const QString notRun = " (read from the source, not run)";
        QTest::newRow("2.2, the section ignored") << "vbam-2.2"
                                                  << "hack"
                                                  << "section_ignored"
                                                  << "Flash 64K, clock on, detected"
                                                  << ""
                                                  << "set Options > Game Boy Advance > Save "
                                                     "type to Flash, then this section's size "
                                                     "and clock apply";
        // Measured: beside a game whose names give flash 128K, VBA-M reads the flash of
        // mGBA's save and cuts its clock bytes off.
        QTest::newRow("2.2, mGBA's save")
            << "vbam-2.2"
            << "mgba"
            << "ok"
            << "Flash 128K, clock on, detected"
            << "131088 bytes, mGBA's with the clock: read as Flash 128K, its clock bytes cut off "
               "at the first save"
            << "";
        QTest::newRow("2.2, a 64 KiB save") << "vbam-2.2"
                                            << "small"
                                            << "save_file_forces"
                                            << "Flash 64K, clock on, detected, by the save file"
                                            << "65536 bytes, gives Flash 64K"
                                            << "does not repair a save made that way";
        QTest::newRow("next, the section") << "vbam-next"
                                           << "hack"
                                           << "ok"
                                           << "Flash 128K, clock on"
                                           << ""
                                           << "";
        QTest::newRow("next, mGBA's save")
            << "vbam-next"
            << "mgba"
            << "ok"
            << "Flash 128K, clock on, detected"
            << "131088 bytes, mGBA's with the clock: read as Flash 128K, its clock bytes cut off "
               "at the first save"
            << "";
        QTest::newRow("SDL, the size after the detection") << "vbam-sdl"
                                                           << "hack"
                                                           << "ok"
                                                           << "Flash 128K, clock on, detected"
                                                           << ""
                                                           << "";
        QTest::newRow("1.8, the section") << "vba-1.8"
                                          << "hack"
                                          << "ok"
                                          << "Flash 128K, clock on" + notRun << ""
                                          << "";
        QTest::newRow("1.8, its own save in ~/.vba")
            << "vba-1.8"
            << "mgba"
            << "no_section"
            << "Flash 64K (default), clock off (default), as first used"
            << "65536 bytes, gives Flash 64K"
            << "";
        QTest::newRow("1.8, no save of its own")
            << "vba-1.8"
            << "small"
            << "no_section"
            << "Flash 64K (default), clock off (default), as first used"
            << ""
            << "rtcEnabled=1 flashSize=131072 saveType=3";
        // mGBA reads no line of the settings file: without its own override the game gets what
        // it first uses, flash 64K and no clock, whatever the section says.
        QTest::newRow("mGBA, the section not read")
            << "mgba"
            << "hack"
            << "section_ignored"
            << "Flash 64K (default), clock off (default), as first used"
            << ""
            << "applies none of a section's save settings";
        QTest::newRow("mGBA, its own save with the clock")
            << "mgba"
            << "mgba"
            << "no_section"
            << "Flash 64K (default), clock off (default), as first used"
            << "131088 bytes"
            << "";
        QTest::newRow("1.8 on Windows") << "vba-1.8-windows"
                                        << "hack"
                                        << "ok"
                                        << "Flash 128K, clock on" + notRun << "not known where"
                                        << "";
    }
    void eachBuild()
    {
        QFETCH(QString, build);
        QFETCH(QString, game);
        QFETCH(QString, verdict);
        QFETCH(QString, applies);
        QFETCH(QString, saveFile);
        QFETCH(QString, advice);
        const QJsonObject row = check(build).value(game + ".gba");
        QCOMPARE(row.value("verdict").toString(), verdict);
        QCOMPARE(row.value("applies").toString(), applies);
        QCOMPARE(row.value("save_file").toString(), saveFile);
        const QString suggestion = row.value("suggestion").toString();
        const QString note = row.value("note").toString();
        if (advice.contains('='))
            QCOMPARE(suggestion, advice);
        else
            QVERIFY2(note.contains(advice), qPrintable(note));
        // A title the detection reads as a library name is no library of the ROM's.
        QCOMPARE(row.value("libraries").toString(), QStringLiteral("FLASH1M_V103 SIIRTC_V001"));
        QCOMPARE(note.contains("the title FLASHEEP is read as a FLASH name by the detection"),
                 game == "hack");
        QCOMPARE(fixtures::readFile(m_folder + "/mgba.sav").size(), 131072 + 16);
    }

    // Every build reads a header past line 32767; the lookup here does not look there.
    void aHeaderPastTheLineLimit()
    {
        const QString folder = m_dir.filePath(QStringLiteral("far"));
        put(folder + "/far.gba", image("SOME GAME", "ZFAR", pokemon));
        const QString ini = fixtures::fileItReads(QStringLiteral("vbam-next"));
        fixtures::writeFile(ini, QByteArray("; a line\n").repeated(32767)
                                     + "[ZFAR]\nrtcEnabled=1\nflashSize=131072\nsaveType=3\n");
        const fixtures::Run run =
            fixtures::runWithoutDisplay(program(), {"--check", folder, "--settings", ini,
                                                    "--format", "json", "--emulator", "vbam-next"});
        QCOMPARE(run.exitCode, 1);
        const QJsonObject row = QJsonDocument::fromJson(run.out).array().first().toObject();
        QCOMPARE(row.value("verdict").toString(), QStringLiteral("past_line_limit"));
        QCOMPARE(row.value("applies").toString(), QStringLiteral("Flash 128K, clock on"));
        QVERIFY(row.value("section").isNull());
        QVERIFY2(row.value("note").toString().contains("past line 32767"),
                 qPrintable(row.value("note").toString()));
    }

    void helpNamesEveryBuild()
    {
        const fixtures::Run run = fixtures::runWithoutDisplay(program(), {"--help"});
        QCOMPARE(run.exitCode, 0);
        const QString help = QString::fromUtf8(run.out).simplified();
        QVERIFY2(help.contains("--emulator <NAME> With --check: the emulator build to judge for, "
                               "one of vbam-2.2, vbam-next, vbam-sdl, vba-1.8, vba-1.8-windows, "
                               "mgba (default: the one chosen in the window, or vbam-2.2)."),
                 qPrintable(help));
        // Where each build reads the settings file, which --settings defaults to.
#ifdef _WIN32
        // No build's own file is known on Windows: the help says to name it.
        QVERIFY2(help.contains("on Windows is not known here, so with none chosen, name it)."),
                 qPrintable(help));
#else
        QVERIFY2(help.contains("or else the one the emulator build reads: "
                               "~/.config/visualboyadvance-m/vba-over.ini for VBA-M, "
                               "~/.local/share/visualboyadvance-m/vba-over.ini for its SDL "
                               "program, ~/.vba/vba-over.ini for VisualBoyAdvance 1.8)."),
                 qPrintable(help));
#endif
    }

    // 1.8 has no detection by names: a game that names no save library gets what it first
    // uses, and where that is flash, the section's flash size counts (measured: 131072 bytes
    // with flashSize=131072, 65536 with the key in other letter case, for "FLASH WRITER").
    void vba18GivesWhatTheGameFirstUses_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QString>("applies");
        QTest::newRow("flashSize=131072")
            << QByteArray("[ZZZE]\nflashSize=131072\n")
            << "first use, Flash 128K if flash, clock off (default), as first used";
        QTest::newRow("flashsize=131072, another letter case")
            << QByteArray("[ZZZE]\nflashsize=131072\n")
            << "first use, Flash 64K if flash, clock off (default), as first used";
    }
    void vba18GivesWhatTheGameFirstUses()
    {
        QFETCH(QByteArray, section);
        QFETCH(QString, applies);
        const QString folder = m_dir.filePath(QStringLiteral("firstuse"));
        put(folder + "/writer.gba", fixtures::flashWriterRom("ZZZE"));
        const QString ini = fixtures::fileItReads(QStringLiteral("vba-1.8"));
        fixtures::writeFile(ini, section);
        const fixtures::Run run =
            fixtures::runWithoutDisplay(program(), {"--check", folder, "--settings", ini,
                                                    "--format", "json", "--emulator", "vba-1.8"});
        const QJsonObject row = QJsonDocument::fromJson(run.out).array().first().toObject();
        QCOMPARE(row.value("applies").toString(), applies);
        QVERIFY2(!row.value("applies").toString().contains("no save memory"), run.out.constData());
        QCOMPARE(row.value("verdict").toString(), QStringLiteral("no_library_name"));
        QFile::remove(ini);
    }

    void theBuildChosenInTheWindowIsTheDefault()
    {
        QSettings store = TestEnvironment::store();
        store.setValue("Settings/Emulator", "vba-1.8");
        store.sync();
        QCOMPARE(check({}), check("vba-1.8"));
        store.setValue("Settings/Emulator", "vbam-9");
        store.sync();
        QCOMPARE(check({}), check("vbam-2.2"));
        QVERIFY(check({}) != check("vbam-next"));
    }
};

TAMSEL_TEST_MAIN(TestCheckBuilds)
#include "tst_checkbuilds.moc"
