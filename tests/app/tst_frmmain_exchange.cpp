// File > Export Settings and File > Import Settings through the window.
#include "fixtures.h"
#include "frmmain.h"
#include "scripteduserinterface.h"
#include "testenvironment.h"
#include "windowcontrols.h"

#include <QtTest>

#include <QAction>

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>

#include <functional>

using tamsel::frmMain;

namespace {

// Drives export and import through the main window's menu actions, with a scripted user interface
// giving the file names and recording dialogs and messages. Each test writes its settings file
// into a fresh workspace, builds a window, usually opens a game, queues an answer and then
// triggers the action. Results are judged by the exact bytes of the files, by the messages, and by
// the window's record of where the game's section stands. An import takes out the old section of
// that game and puts the new one at the end of the file, so the expected line numbers shift with
// it.
const QByteArray ruby = "[AXVE]\r\nRTCenabled=1\r\nflashSize=65536\r\nsavetype=2\r\n";
// Four lines, as the section above has, which the expected section lines count on. The key
// spellings differ on purpose of comparison: flashsize here, flashSize there, so a copy that
// rewrote keys would not match byte for byte.
const QByteArray sapphire = "[AXPE]\r\nRTCenabled=1\r\nflashsize=131072\r\nsavetype=3\r\n";
const QString configFilter = QStringLiteral("VBA Config Files|*.VBC|All Files|*.*");

// Breaks a working export in the workspace and gives the config file to choose.
using ArrangeExport = std::function<QString(const fixtures::Workspace &)>;
// Breaks a working import in the workspace: its settings file, config file or location.
using ArrangeImport = std::function<void(const fixtures::Workspace &)>;

} // namespace

// Lets the function types travel as test data through QVariant, for addColumn and QFETCH. The
// macro specializes a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(ArrangeExport)
Q_DECLARE_METATYPE(ArrangeImport)

class TestExchange : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::Workspace> m_work;
    QString path(const QString &name) const { return m_work->path(name); }
    QString ini() const { return m_work->ini(); }

    // Opening the game uses up one dialog and its answer, so a following export or import is
    // dialogs[1].
    void open(frmMain &w, ScriptedUserInterface &ui, const QByteArray &code = "AXVE")
    {
        m_work->openGame(w, ui, code);
    }

private slots:
    // Runs before each test and each data row, so files broken by one row are not met by the next.
    void init() { m_work = std::make_unique<fixtures::Workspace>(); }
    void cleanup() { m_work.reset(); }

    void exportCopiesTheSection()
    {
        fixtures::writeFile(ini(), sapphire + ruby + "# Ruby note\r\n[A2YE]\r\nsavetype=5\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        ui.answer(path("ruby.VBC"));
        fixtures::trigger(w, "mnuFileExport");
        // One dialog for opening the game and one for the export.
        QCOMPARE(ui.dialogs.size(), 2);
        QCOMPARE(ui.dialogs[1].kind, tamsel::UserInterface::DialogKind::Save);
        QCOMPARE(ui.dialogs[1].title, QStringLiteral("Save Config File"));
        QCOMPARE(ui.dialogs[1].filter, configFilter);
        QVERIFY(ui.messages.isEmpty());
        // The comment after the section introduces the next game: it is not copied.
        QCOMPARE(fixtures::readFile(path("ruby.VBC")), ruby);
        QCOMPARE(fixtures::readFile(ini()),
                 sapphire + ruby + "# Ruby note\r\n[A2YE]\r\nsavetype=5\r\n");
    }

    void exportWithNoGameShowsNoDialog()
    {
        fixtures::writeFile(ini(), ruby);
        ScriptedUserInterface ui;
        frmMain w(ui);
        // An answer is ready although no dialog should ask for it: if one did, the export would
        // have a path to write to, and the last check would find the file.
        ui.answer(path("x.VBC"));
        fixtures::trigger(w, "mnuFileExport");
        QCOMPARE(ui.messages, QStringList{"Please goto File:Open to select a game"});
        QVERIFY(ui.dialogs.isEmpty());
        QVERIFY(!QFile::exists(path("x.VBC")));
    }

    // A game without a section is no failure: no message appears, and the file chosen is emptied,
    // so "stale" does not survive to be taken for the game's settings.
    void exportWithoutSectionLeavesAnEmptyConfigFile()
    {
        fixtures::writeFile(ini(), sapphire);
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        fixtures::writeFile(path("old.VBC"), "stale");
        ui.answer(path("old.VBC")); // used as given: no extension is added either
        fixtures::trigger(w, "mnuFileExport");
        QVERIFY(ui.messages.isEmpty());
        QCOMPARE(fixtures::readFile(path("old.VBC")), QByteArray());
    }

    void exportFailuresWriteNoConfigFile_data()
    {
        QTest::addColumn<ArrangeExport>("arrange");
        QTest::addColumn<QString>("expected");
        // The arrangement runs once the window has opened the game, so the settings file
        // disappears between opening and exporting.
        QTest::newRow("settings file missing")
            << ArrangeExport([](const fixtures::Workspace &work) {
                   QFile::remove(work.ini());
                   return work.path("ruby.VBC");
               })
            << "No config file was written";
        QTest::newRow("settings file is a folder")
            << ArrangeExport([](const fixtures::Workspace &work) {
                   QFile::remove(work.ini());
                   QDir().mkpath(work.ini());
                   return work.path("ruby.VBC");
               })
            << "No config file was written";
        QTest::newRow("config is the settings file")
            << ArrangeExport([](const fixtures::Workspace &work) { return work.ini(); })
            << "settings file itself";
        QTest::newRow("config folder missing") << ArrangeExport(
            [](const fixtures::Workspace &work) { return work.path("gone/ruby.VBC"); })
                                               << "does not exist";
    }
    void exportFailuresWriteNoConfigFile()
    {
        QFETCH(ArrangeExport, arrange);
        QFETCH(QString, expected);
        fixtures::writeFile(ini(), ruby);
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        // Arranged only now, because opening the game needs a working settings file. The path
        // returned is the one the save dialog answers with.
        const QString config = arrange(*m_work);
        ui.answer(config);
        fixtures::trigger(w, "mnuFileExport");
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY2(ui.messages[0].contains(expected), qPrintable(ui.messages[0]));
        // When the settings file itself was chosen it must exist still, with its bytes untouched;
        // in the other rows the config file must not have been created.
        if (config == ini())
            QCOMPARE(fixtures::readFile(ini()), ruby);
        else
            QVERIFY(!QFile::exists(config));
    }

    void importReplacesTheSectionAndLeavesTheWindow()
    {
        fixtures::writeFile(ini(), "# top\r\n" + ruby + sapphire);
        fixtures::writeFile(path("ruby.VBC"),
                            "[AXVE]\r\nRTCenabled=0\r\nflashSize=65536\r\nsavetype=0\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        QCOMPARE(fixtures::record(w).sectionLine, 2);
        ui.answer(path("ruby.VBC"));
        fixtures::trigger(w, "mnuFileImport");
        QCOMPARE(ui.dialogs[1].kind, tamsel::UserInterface::DialogKind::Open);
        QCOMPARE(ui.dialogs[1].title, QStringLiteral("Open"));
        QCOMPARE(ui.dialogs[1].filter, configFilter);
        QVERIFY(ui.messages.isEmpty());
        QCOMPARE(fixtures::readFile(ini()),
                 "# top\r\n" + sapphire
                     + "[AXVE]\r\nRTCenabled=0\r\nflashSize=65536\r\nsavetype=0\r\n");
        // The window still shows what it showed; the record follows the file.
        QVERIFY(fixtures::checkBox(w, "Check1")->isChecked());
        // Option3 goes with save type 2, the value before the import; the file now holds 0.
        QVERIFY(fixtures::option(w, "Option3")->isChecked());
        QVERIFY(fixtures::record(w).hasSection);
        QCOMPARE(fixtures::record(w).sectionLine, 6);
        // A save now replaces the imported section and nothing else.
        fixtures::trigger(w, "mnusave");
        // The save writes the values the window kept, RTC 1 and type 2, over the imported zeros,
        // and in its own key spelling: rtcEnabled and saveType. It replaces the section where it
        // stands, at the end.
        QCOMPARE(fixtures::readFile(ini()),
                 "# top\r\n" + sapphire
                     + "[AXVE]\r\nrtcEnabled=1\r\nflashSize=65536\r\nsaveType=2\r\n");
    }

    // Another game's section imported: the open game's section stays, and the record follows
    // it to the line where it now stands.
    void importOfAnotherGameKeepsTheGamesSection()
    {
        fixtures::writeFile(ini(), sapphire + "# between\r\n" + ruby);
        fixtures::writeFile(path("sapphire.VBC"), "[axpe]\r\nsavetype=1\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        QCOMPARE(fixtures::record(w).sectionLine, 6);
        ui.answer(path("sapphire.VBC"));
        fixtures::trigger(w, "mnuFileImport");
        QVERIFY(ui.messages.isEmpty());
        // The lower-case [axpe] takes the place of [AXPE], as codes match in any letter case, and
        // it goes in with the spelling of the config file.
        QCOMPARE(fixtures::readFile(ini()), "# between\r\n" + ruby + "[axpe]\r\nsavetype=1\r\n");
        QVERIFY(fixtures::record(w).hasSection);
        // Four lines above the open game's section went away, so its header moved from 6 to 2. A
        // record left at 6 would point at the imported section.
        QCOMPARE(fixtures::record(w).sectionLine, 2);
    }

    // The section to replace is named by the config file's own header, so an import needs no open
    // game. The captions, the options and the record stay as in a window just started.
    void importWorksWithNoGameOpen()
    {
        fixtures::writeFile(ini(), ruby + sapphire);
        fixtures::writeFile(path("s.VBC"), "[AXPE]\r\nsavetype=1\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        ui.answer(path("s.VBC"));
        fixtures::trigger(w, "mnuFileImport");
        QVERIFY(ui.messages.isEmpty());
        QCOMPARE(fixtures::readFile(ini()), ruby + "[AXPE]\r\nsavetype=1\r\n");
        QCOMPARE(fixtures::caption(w, "Label1"), QStringLiteral("Game Name"));
        QCOMPARE(fixtures::caption(w, "Label2"), QStringLiteral("Game Code"));
        QVERIFY(!fixtures::checkBox(w, "Check1")->isChecked()
                && !fixtures::option(w, "Option1")->isChecked()
                && !fixtures::option(w, "Option7")->isChecked());
        QVERIFY(!fixtures::record(w).hasSection);
    }

    void importCreatesAMissingSettingsFile()
    {
        fixtures::writeFile(path("r.VBC"), ruby);
        ScriptedUserInterface ui;
        frmMain w(ui);
        ui.answer(path("r.VBC"));
        fixtures::trigger(w, "mnuFileImport");
        QVERIFY(ui.messages.isEmpty());
        QCOMPARE(fixtures::readFile(ini()), ruby);
    }

    void importFailuresChangeNothing_data()
    {
        QTest::addColumn<ArrangeImport>("arrange");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty config file") << ArrangeImport([](const fixtures::Workspace &work) {
            fixtures::writeFile(work.path("r.VBC"), QByteArray());
        }) << "empty";
        QTest::newRow("missing config file") << ArrangeImport([](const fixtures::Workspace &work) {
            QFile::remove(work.path("r.VBC"));
        }) << "r.VBC";
        // The stored location is turned to a folder, while ini() stays an ordinary file that must
        // come through unchanged.
        QTest::newRow("settings file is a folder")
            << ArrangeImport([](const fixtures::Workspace &work) {
                   QDir().mkpath(work.path("folder.ini"));
                   fixtures::storeLocation(work.path("folder.ini"));
               })
            << "folder";
        // The settings file already holds 32767 lines, the number the message has to name, before
        // the two imported ones.
        QTest::newRow("too many lines") << ArrangeImport([](const fixtures::Workspace &work) {
            fixtures::writeFile(work.ini(), QByteArray("# filler\r\n").repeated(32767));
        }) << "32767";
    }
    void importFailuresChangeNothing()
    {
        QFETCH(ArrangeImport, arrange);
        QFETCH(QString, expected);
        fixtures::writeFile(ini(), ruby + sapphire);
        fixtures::writeFile(path("r.VBC"), "[A2YE]\r\nsavetype=5\r\n");
        // Stored before the arrangement, so that a row can put another location in its place.
        fixtures::storeLocation(ini());
        arrange(*m_work);
        // Read after the arrangement, since a row may rewrite the settings file; the comparison is
        // with what the import actually met.
        const QByteArray settings = fixtures::readFile(ini());
        ScriptedUserInterface ui;
        frmMain w(ui);
        // Drops anything the window reported while it was built, so the count below is of the
        // import's messages alone.
        ui.messages.clear();
        ui.answer(path("r.VBC"));
        fixtures::trigger(w, "mnuFileImport");
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY2(ui.messages[0].contains(expected), qPrintable(ui.messages[0]));
        QCOMPARE(fixtures::readFile(ini()), settings);
    }

    // Nothing stored: the import goes into the file the build reads, its folder made.
    void importWithNothingStoredGoesToTheBuildsFile()
    {
        TAMSEL_SKIP_WHERE_NO_PLACE("vbam-2.2");
        fixtures::writeFile(path("r.VBC"), "[A2YE]\r\nsavetype=5\r\n");
        // An empty location stands for nothing stored, which makes the window fall back on the
        // starting file.
        fixtures::storeLocation(QString());
        // The build's own folder goes; where no place of it is known here, the file goes from
        // the home folder, which holds the test's own folders.
        const QString target = fixtures::startingFile();
        if (fixtures::placeKnown())
            QDir(QFileInfo(target).absolutePath()).removeRecursively();
        else
            QFile::remove(target);
        ScriptedUserInterface ui;
        frmMain w(ui);
        ui.messages.clear();
        ui.answer(path("r.VBC"));
        w.findChild<QAction *>(QStringLiteral("mnuFileImport"))->trigger();
        QCOMPARE(ui.messages, QStringList());
        QCOMPARE(fixtures::readFile(target), QByteArray("[A2YE]\r\nsavetype=5\r\n"));
        // The import writes to the fallback file without storing it as the user's choice, so the
        // location stays empty.
        QCOMPARE(TestEnvironment::store().value(QStringLiteral("location/vblocation")).toString(),
                 QString());
    }

    // A game's settings move from one settings file to another through a config file.
    void movesASectionBetweenSettingsFiles()
    {
        const QString other = path("other.ini");
        fixtures::writeFile(ini(), sapphire + ruby);
        fixtures::writeFile(other, "# mine\r\n[AXVE]\r\nRTCenabled=0\r\n[A2YE]\r\nsavetype=5\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        ui.answer(path("ruby.VBC"));
        fixtures::trigger(w, "mnuFileExport");
        // Each answer is queued just before its own action: the config file to save, the settings
        // file to change to, then the config file to read.
        ui.answer(other);
        fixtures::trigger(w, "mnusetup");
        ui.answer(path("ruby.VBC"));
        fixtures::trigger(w, "mnuFileImport");
        QVERIFY(ui.messages.isEmpty());
        // The old [AXVE] with RTCenabled=0 is replaced, not merged, and the exported section
        // stands last. The note and the [A2YE] section keep their order.
        QCOMPARE(fixtures::readFile(other), "# mine\r\n[A2YE]\r\nsavetype=5\r\n" + ruby);
        // The first settings file keeps its section: an export copies and takes nothing away.
        QCOMPARE(fixtures::readFile(ini()), sapphire + ruby);
    }

    void exportThenImportOfTheEmulatorsFileKeepsEveryOtherLine()
    {
        TAMSEL_REQUIRE_SHARED_FIXTURE();
        fixtures::copySharedSettingsFile(ini());
        const QByteArray original = fixtures::readFile(ini());
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui, "AXPE");
        ui.answer(path("s.VBC"));
        fixtures::trigger(w, "mnuFileExport");
        const QByteArray config = fixtures::readFile(path("s.VBC"));
        // The section as it stands, LF endings and all, without the lines that introduce the
        // next game.
        QCOMPARE(config, QByteArray("[AXPE]\nrtcEnabled=1\nflashSize=131072\n"));
        ui.answer(path("s.VBC"));
        fixtures::trigger(w, "mnuFileImport");
        QVERIFY(ui.messages.isEmpty());
        // The section moved to the end; every other line is the original's, byte for byte.
        QByteArray expected = original;
        // Builds the expected file from the original: the exported bytes are cut out where they
        // first occur and added at the end. This works only because the export is a byte-for-byte
        // copy of the section.
        expected.remove(expected.indexOf(config), config.size());
        QCOMPARE(fixtures::readFile(ini()), expected + config);
    }

    void importRefusesAConfigFileWithoutAHeader()
    {
        const QByteArray settings = "# top\n" + ruby + sapphire;
        // The first line looks like a valid setting, so a check for known keys would let the file
        // through; what is missing is a header saying which game it belongs to.
        fixtures::writeFile(ini(), settings);
        // Notes that happen to begin with a setting line of the game.
        fixtures::writeFile(path("notes.txt"), "RTCenabled=1\nremember to buy batteries\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        ui.answer(path("notes.txt"));
        fixtures::trigger(w, "mnuFileImport");
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY2(ui.messages[0].contains(QDir::toNativeSeparators(path("notes.txt"))),
                 qPrintable(ui.messages[0]));
        QVERIFY2(ui.messages[0].contains("not a section header"), qPrintable(ui.messages[0]));
        QVERIFY2(ui.messages[0].contains("Nothing was changed"), qPrintable(ui.messages[0]));
        QCOMPARE(fixtures::readFile(ini()), settings);
        QCOMPARE(fixtures::record(w).sectionLine, 2);
        QVERIFY(fixtures::record(w).hasSection);
    }

    void importReplacesEveryCopyInAnyLetterCase()
    {
        fixtures::writeFile(ini(), "[axve]\nsaveType=1\n\n# Sapphire\n[AXPE]\nsaveType=2\n"
                                   "[AXVE]\nsaveType=3\n");
        fixtures::writeFile(path("r.VBC"), "[AXVE]\nsaveType=4\nmirroringEnabled=1\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        // Option2 goes with save type 1, from [axve]; the later copy holds 3 and is not the one
        // shown.
        QVERIFY(fixtures::option(w, "Option2")->isChecked()); // the first copy
        ui.answer(path("r.VBC"));
        fixtures::trigger(w, "mnuFileImport");
        QVERIFY(ui.messages.isEmpty());
        // Both copies are gone and one new section stands at the end. The blank line and the
        // comment after the first copy remain, as they belong to the section that follows.
        QCOMPARE(fixtures::readFile(ini()),
                 QByteArray("\n# Sapphire\n[AXPE]\nsaveType=2\n[AXVE]\nsaveType=4\n"
                            "mirroringEnabled=1\n"));
        QCOMPARE(fixtures::record(w).sectionLine, 5);
    }
};

TAMSEL_TEST_MAIN(TestExchange)
#include "tst_frmmain_exchange.moc"
