// File > Save: the game's section written last, every other line kept, the old file left
// whole when anything fails.
#include "fixtures.h"
#include "frmmain.h"
#include "scripteduserinterface.h"
#include "testenvironment.h"
#include "windowcontrols.h"

#include "emulator/settingsplaces.h"

#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>

#include <functional>

using tamsel::frmMain;

namespace {

// Key names here are spelled partly as an older file might have them, such as savetype, while the
// line breaks are CRLF. Tests write this as input and compare against rubySaved when a save
// changes no value, so only the spelling of rtcEnabled and saveType differs between the two.
const QByteArray ruby = "[AXVE]\r\nRTCenabled=1\r\nflashSize=65536\r\nsavetype=2\r\n";
// The same section as a save writes it back: the keys spelled as the emulator spells them.
const QByteArray rubySaved = "[AXVE]\r\nrtcEnabled=1\r\nflashSize=65536\r\nsaveType=2\r\n";

// Breaks a working save in the workspace and gives the location to store.
using ArrangeSave = std::function<QString(const fixtures::Workspace &)>;

} // namespace

// Lets a std::function travel through a QTest data column: addColumn and QFETCH need the type
// known to Qt's meta-type system. The declaration has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(ArrangeSave)

class TestSave : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::Workspace> m_work;
    QString path(const QString &name) const { return m_work->path(name); }
    QString ini() const { return m_work->ini(); }

    void open(frmMain &w, ScriptedUserInterface &ui, const QByteArray &code = "AXVE")
    {
        // The code also picks the ROM's file name in the workspace: "AXPE" leaves path("AXPE.gba")
        // as the chosen ROM, which the first test checks at its end.
        m_work->openGame(w, ui, code);
    }

private slots:
    // QtTest runs this before each test function, and before each row of a data-driven one, so no
    // row sees the files of the row before it.
    void init()
    {
        m_work = std::make_unique<fixtures::Workspace>();
        // The home folder lies outside the workspace, so a settings file left there would outlive
        // the new workspace and could be found by a later lookup.
        QFile::remove(QDir::home().filePath("vba-over.ini"));
    }
    // QtTest also calls this after a failed test, where QVERIFY or QCOMPARE has returned early, so
    // the workspace is given up either way.
    void cleanup() { m_work.reset(); }

    // The window's five members show the open game's record after every command, whatever a
    // test or an earlier command left in them.
    void theMembersFollowTheRecord()
    {
        fixtures::writeFile(ini(), "# top\r\n" + ruby);
        const QString config = path("other.VBC");
        fixtures::writeFile(config, "[AXVE]\r\nsaveType=3\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        // Each step: a command as the user gives it, and the members it leaves.
        struct Step {
            const char *what;
            std::function<void()> run;
            bool found;
            int sectline;
        };
        // The steps share one window and run in this order, each starting from the state the
        // former left. A failed open keeps the earlier game's record, and setup alone changes
        // neither the found flag nor the line. The last open looks in elsewhere.ini, which was
        // never written, so nothing is found and the line number stays at 2.
        const std::vector<Step> steps{
            {"open", [&] { open(w, ui); }, true, 2},
            {"save", [&] { fixtures::trigger(w, "mnusave"); }, true, 2},
            {"import",
             [&] {
                 ui.answer(config);
                 fixtures::trigger(w, "mnuFileImport");
             },
             true, 2},
            {"open a ROM that is not there",
             [&] {
                 ui.answer(path("missing.gba"));
                 fixtures::trigger(w, "mnuFileOpen");
             },
             true, 2},
            {"set up another file",
             [&] {
                 ui.answer(path("elsewhere.ini"));
                 fixtures::trigger(w, "mnusetup");
             },
             true, 2},
            {"open there", [&] { open(w, ui, "AXPE"); }, false, 2},
        };
        for (const Step &step : steps) {
            w.found = !step.found; // left on purpose: the command must replace it
            w.sectline = -1;
            step.run();
            const tamsel::GameRecord &record = fixtures::record(w);
            QVERIFY2(fixtures::record(w).hasSection == record.hasSection
                         && fixtures::record(w).hasSection == step.found,
                     step.what);
            QVERIFY2(fixtures::record(w).sectionLine == record.sectionLine
                         && fixtures::record(w).sectionLine == step.sectline,
                     step.what);
            QVERIFY2(fixtures::record(w).linesExamined == record.linesExamined, step.what);
            QVERIFY2(fixtures::record(w).settingsPath == record.settingsPath, step.what);
            QVERIFY2(fixtures::record(w).chosenRom == record.chosenRom, step.what);
        }
        // The path comes from the setup step and the ROM from the open after it, so the
        // missing.gba of the failed step must not show up here.
        QCOMPARE(fixtures::record(w).settingsPath, path("elsewhere.ini"));
        QCOMPARE(fixtures::record(w).chosenRom, path("AXPE.gba"));
    }

    void saveThenOpenShowsWhatWasSaved()
    {
        fixtures::writeFile(ini(), "# top\r\n" + ruby + "[AXPE]\r\nsavetype=1\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        // All three values are moved away from what the file holds: the clock from 1 to 0, the
        // size from 65536 to 131072 with Option8, the type from 2 to 4 with Option5. A save that
        // wrote back the old section would therefore fail.
        fixtures::checkBox(w, "Check1")->setChecked(false);
        fixtures::option(w, "Option8")->setChecked(true);
        fixtures::option(w, "Option5")->setChecked(true);
        fixtures::trigger(w, "mnusave");
        QVERIFY(ui.messages.isEmpty());
        QCOMPARE(fixtures::readFile(ini()),
                 QByteArray("# top\r\n[AXPE]\r\nsavetype=1\r\n[AXVE]\r\nrtcEnabled=0\r\n"
                            "flashSize=131072\r\nsaveType=4\r\n"));
        QVERIFY(fixtures::record(w).hasSection);
        QCOMPARE(fixtures::record(w).sectionLine, 4);

        // A second window has no state from the first, so what it shows can only come from the
        // saved file.
        ScriptedUserInterface next;
        frmMain again(next);
        open(again, next);
        QVERIFY(fixtures::record(again).hasSection);
        QCOMPARE(fixtures::record(again).sectionLine, 4);
        QVERIFY(!fixtures::checkBox(again, "Check1")->isChecked());
        QVERIFY(fixtures::option(again, "Option8")->isChecked());
        QVERIFY(fixtures::option(again, "Option5")->isChecked());
    }

    void savingAgainGivesTheSameBytes()
    {
        fixtures::writeFile(ini(), ruby + "[AXPE]\r\nsavetype=1\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        // Option4 stands for saveType=3. The first save moves the section behind [AXPE]; the
        // second finds it already last and must replace it there.
        fixtures::option(w, "Option4")->setChecked(true);
        fixtures::trigger(w, "mnusave");
        const QByteArray first = fixtures::readFile(ini());
        fixtures::trigger(w, "mnusave");
        QCOMPARE(fixtures::readFile(ini()), first);
        // Equal bytes alone would not rule out a duplicate that the first save had already made,
        // so the header is counted too.
        QCOMPARE(first.count("[AXVE]"), 1);
        QVERIFY(first.endsWith("[AXVE]\r\nrtcEnabled=1\r\nflashSize=65536\r\nsaveType=3\r\n"));
    }

    void appendsANewSectionAndCreatesTheFile()
    {
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui); // the file does not exist yet: the moved message
        // Exactly one message, and the save below must work in spite of it: a missing settings
        // file is no error for the save, which creates it.
        QCOMPARE(ui.messages.size(), 1);
        fixtures::checkBox(w, "Check1")->setChecked(true);
        fixtures::trigger(w, "mnusave");
        // Neither size nor type chosen: no line for either.
        QCOMPARE(fixtures::readFile(ini()), QByteArray("[AXVE]\r\nrtcEnabled=1\r\n"));
        // In a file that held nothing before, the header is the first line.
        QCOMPARE(fixtures::record(w).sectionLine, 1);
        QVERIFY(fixtures::record(w).hasSection);
    }

    void endsAnUnendedLastLineBeforeTheHeader()
    {
        // The last line has no line break. If the header were simply appended, the file would hold
        // "savetype=1[AXVE]" and both the setting and the section would be lost.
        fixtures::writeFile(ini(), "[AXPE]\nsavetype=1");
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        // Option1 writes saveType=0, which is different from choosing no type: then the line is
        // left out altogether.
        fixtures::option(w, "Option1")->setChecked(true);
        fixtures::trigger(w, "mnusave");
        // An LF file stays LF.
        QCOMPARE(fixtures::readFile(ini()),
                 QByteArray("[AXPE]\nsavetype=1\n[AXVE]\nrtcEnabled=0\nsaveType=0\n"));
        QCOMPARE(fixtures::record(w).sectionLine, 3);
    }

    void noGameOpenTouchesNoFile()
    {
        ScriptedUserInterface ui;
        frmMain w(ui);
        fixtures::trigger(w, "mnusave");
        // The whole list is compared, so a second message would fail the test as well as a wrong
        // one.
        QCOMPARE(ui.messages, QStringList{"Please goto File:Open to select a game"});
        QVERIFY(!QFile::exists(ini()));
        // The refusal must come before any dialog is shown, not after the user has answered one.
        QVERIFY(ui.dialogs.isEmpty());
    }

    // Nothing stored: the file the chosen build reads, its folder made for its owner alone by
    // the first save; from start-up on and as the build changes, and never stored.
    void nothingStoredSavesToTheDefaultFile_data()
    {
        QTest::addColumn<QString>("build"); // empty: none chosen yet
        QTest::addColumn<QString>("file");  // below the home folder
        QTest::newRow("none chosen") << ""
                                     << ".config/visualboyadvance-m/vba-over.ini";
        QTest::newRow("vbam-2.2") << "vbam-2.2"
                                  << ".config/visualboyadvance-m/vba-over.ini";
        QTest::newRow("vbam-next") << "vbam-next"
                                   << ".config/visualboyadvance-m/vba-over.ini";
        QTest::newRow("vbam-sdl") << "vbam-sdl"
                                  << ".local/share/visualboyadvance-m/vba-over.ini";
        QTest::newRow("vba-1.8") << "vba-1.8"
                                 << ".vba/vba-over.ini";
        // mGBA reads none: VBA-M's, for the build most players have beside it.
        QTest::newRow("mgba") << "mgba"
                              << ".config/visualboyadvance-m/vba-over.ini";
    }
    void nothingStoredSavesToTheDefaultFile()
    {
        QFETCH(QString, build);
        QFETCH(QString, file);
        // The rows without a build and with mGBA expect VBA-M's file, so the check for a known
        // place is made with vbam-2.2 in their stead.
        TAMSEL_SKIP_WHERE_NO_PLACE(
            build.isEmpty() || build == QLatin1String("mgba") ? QStringLiteral("vbam-2.2") : build);
        // This must happen before the window is constructed, since the default location is already
        // expected in its record before any game is opened.
        TestEnvironment::instance().clearStore();
        const QString home = TestEnvironment::instance().home();
#ifdef _WIN32
        // No build's own place on Windows is known yet: the home folder's, never C:'s root.
        file = QStringLiteral("vba-over.ini");
#endif
        // The record holds the path with the platform's own separators, so the expected path is
        // put in the same form before they are compared.
        const QString fallback = QDir::toNativeSeparators(QDir(home).filePath(file));
        const QString folder = QFileInfo(fallback).absolutePath();
        // When the file lies directly in the home folder, only the file may be removed:
        // removeRecursively would delete the home folder with all it holds. In the other case the
        // folder goes too, so that the first save has to create it and its permissions can be
        // checked.
        if (QDir(folder) == QDir(home))
            QFile::remove(fallback);
        else
            QDir(folder).removeRecursively();
        ScriptedUserInterface ui;
        frmMain w(ui);
        if (!build.isEmpty()) {
            // The menu action is found by its object name, for example mnuEmulator_vba-1.8. The
            // check below it ends the test if there is none, instead of calling trigger on a null
            // pointer.
            auto *choice = w.findChild<QAction *>(QStringLiteral("mnuEmulator_") + build);
            QVERIFY(choice);
            choice->trigger();
        }
        // Checked before a game is opened, so the path must follow from the start-up and the
        // choice of build alone.
        QCOMPARE(fixtures::record(w).settingsPath, fallback);
        open(w, ui); // no file there yet: the lookup is silent
        QCOMPARE(ui.messages,
                 QStringList{"Click setup to choose the location of VBA-over.ini from File:Setup"});
        fixtures::option(w, "Option3")->setChecked(true);
        // With mGBA chosen, Save for mGBA Too starts on, for mGBA's own config.ini.
        QCOMPARE(fixtures::action(w, "mnuSaveForMgba")->isChecked(),
                 build == QLatin1String("mgba"));
#ifdef _WIN32
        const QString mgbaConfig = tamsel::usualMgbaConfigPath();
#else
        const QString mgbaConfig = QDir::home().filePath(".config/mgba/config.ini");
#endif
        // Removed before the save, so that the file's existence afterwards shows whether this save
        // wrote it.
        QFile::remove(mgbaConfig);
        w.findChild<QAction *>(QStringLiteral("mnusave"))->trigger();
        // Still the one message from opening the game: the save itself adds none.
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(fixtures::record(w).settingsPath, fallback);
#ifndef _WIN32 // Windows keeps no Unix permissions
        // Only the read and write bits of group and others are kept by the mask, and all four must
        // be clear. The owner's bits are left out because their value is not the point here.
        QCOMPARE(QFileInfo(folder).permissions()
                     & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                        | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
#endif
        // Option3 gives saveType=2. No size was chosen, so there is no flashSize line, and the
        // unticked clock is still written as 0.
        QCOMPARE(fixtures::readFile(fallback),
                 QByteArray("[AXVE]\r\nrtcEnabled=0\r\nsaveType=2\r\n"));
        QVERIFY(
            !TestEnvironment::store().contains("location/vblocation")); // the default is not stored
        // The first save created the file; this one meets its own section and must replace it,
        // leaving one header.
        fixtures::trigger(w, "mnusave");
        QCOMPARE(fixtures::readFile(fallback).count("[AXVE]"), 1);
        // The file exists exactly when mGBA is the chosen build. The other rows prove that a save
        // for VBA-M leaves mGBA's configuration alone.
        QCOMPARE(QFile::exists(mgbaConfig), build == QLatin1String("mgba"));
        if (QFile::exists(mgbaConfig))
            QVERIFY(fixtures::readFile(mgbaConfig).contains("[override.AXVE]\nsavetype=SRAM"));
        // These files lie below the home folder and not in the workspace, so cleanup() would leave
        // them for the next row.
        QFile::remove(mgbaConfig);
        if (QDir(folder) == QDir(home))
            QFile::remove(fallback); // never the home folder itself, which holds the tests' own
        else
            QDir(folder).removeRecursively();
    }

    void keepsLatinBytesOfOtherLines()
    {
        // The bytes E9, A9 and FF are single Latin-1 characters but not valid UTF-8 here. A save
        // that decoded the file as UTF-8 and encoded it again would turn each into the three bytes
        // EF BF BD.
        const QByteArray latin = "# Pok\xe9mon \xa9 Nintendo \xff\r\n";
        // The Latin line stands both before and after the game's section, so the lines on either
        // side of the cut are covered.
        fixtures::writeFile(ini(), latin + ruby + "[AXPE]\r\n" + latin);
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        fixtures::trigger(w, "mnusave");
        QCOMPARE(fixtures::readFile(ini()), latin + "[AXPE]\r\n" + latin + rubySaved);
    }

    void aFileEditedSinceTheLookupKeepsEveryForeignLine()
    {
        fixtures::writeFile(ini(), ruby + "[AXPE]\r\nsavetype=1\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        QCOMPARE(fixtures::record(w).sectionLine, 1);
        // Another program puts two sections in front of it.
        const QByteArray foreign =
            "[BPEE]\r\nsavetype=3\r\n# added elsewhere\r\n[BPRE]\r\nsavetype=3\r\n";
        fixtures::writeFile(ini(), foreign + ruby + "[AXPE]\r\nsavetype=1\r\n");
        fixtures::trigger(w, "mnusave");
        QCOMPARE(fixtures::readFile(ini()), foreign + "[AXPE]\r\nsavetype=1\r\n" + rubySaved);
        QCOMPARE(fixtures::record(w).sectionLine, 8);
    }

    void setupToAnotherFileFindsTheSectionThere()
    {
        fixtures::writeFile(ini(), ruby);
        const QString other = path("other.ini");
        fixtures::writeFile(other, "# other\r\n[AXPE]\r\nsavetype=1\r\n" + ruby + "# end\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        // The answer is queued before the command is triggered, because the command asks for the
        // path while it runs.
        ui.answer(other);
        fixtures::trigger(w, "mnusetup");
        fixtures::trigger(w, "mnusave");
        // The comment after the section introduces what follows: it stays.
        QCOMPARE(fixtures::readFile(other),
                 "# other\r\n[AXPE]\r\nsavetype=1\r\n# end\r\n" + rubySaved);
        QCOMPARE(fixtures::record(w).settingsPath, other);
        // The first file must not be touched once the location has changed. Its old key spelling
        // shows that it was not even rewritten.
        QCOMPARE(fixtures::readFile(ini()), ruby);
    }

    // Saved with neither a type nor a size chosen, last in the file: found again, shown as
    // saved, and replaced by the next save rather than followed by a second copy.
    void aSectionWithoutTypeReadsBackAsSaved()
    {
        fixtures::writeFile(ini(), "[AXPE]\r\nsaveType=1\r\n");
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        QVERIFY(!fixtures::record(w).hasSection);
        // Sets the clock on with neither size nor type, so the section consists of its header and
        // the rtcEnabled line only.
        fixtures::showSettings(
            w, tamsel::GameSettings{true, tamsel::FlashSize::None, tamsel::SaveType::None});
        fixtures::trigger(w, "mnusave");
        ScriptedUserInterface next;
        frmMain again(next);
        open(again, next);
        QVERIFY(fixtures::record(again).hasSection);
        QCOMPARE(fixtures::record(again).sectionLine, 3);
        // The new window must show no size and no type, just as the first one does, and not fill
        // in defaults for the two missing lines.
        QCOMPARE(fixtures::shownSettings(again), fixtures::shownSettings(w));
        // The section is the last in the file and has one setting line. If the second window
        // failed to recognise it, this save would append another copy and the exact comparison
        // below would fail.
        fixtures::trigger(again, "mnusave");
        QCOMPARE(fixtures::readFile(ini()),
                 QByteArray("[AXPE]\r\nsaveType=1\r\n[AXVE]\r\nrtcEnabled=1\r\n"));
    }

    // A comment that carries the code in characters 2 to 5 is not the game's section: it and
    // the other game's lines after it stay.
    void aCommentCarryingTheCodeIsNoSection()
    {
        // In ";AXVE" the code stands just where it does in "[AXVE]", so a lookup that compares
        // characters 2 to 5 without the brackets would match it. Taking it for a header would then
        // cost the BPEE settings below it.
        const QByteArray file =
            ";AXVE shares its save with BPEE\n[BPEE]\nrtcEnabled=1\nflashSize=131072\n";
        fixtures::writeFile(ini(), file);
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        QVERIFY(!fixtures::record(w).hasSection);
        fixtures::option(w, "Option2")->setChecked(true);
        fixtures::trigger(w, "mnusave");
        // The original text must be a complete prefix of the result, with the new section after it
        // in the file's own LF line breaks.
        QCOMPARE(fixtures::readFile(ini()), file + "[AXVE]\nrtcEnabled=0\nsaveType=1\n");
    }

    // Every game of the emulator's own file, opened and saved through the window with nothing
    // changed: every line outside its section stays byte for byte, the setting lines the
    // window does not show stay, opened again it shows the same, and a second save changes
    // nothing.
    void savesEveryGameOfTheStockFile()
    {
        TAMSEL_REQUIRE_SHARED_FIXTURE();
        const QByteArray original = fixtures::readFile(fixtures::sharedSettingsFile());
        // The split drops the line breaks, so they are put back wherever a line is added to an
        // expected text below.
        const QList<QByteArray> lines = original.split('\n');
        int games = 0, mirroring = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QByteArray &header = lines[i];
            // A header is exactly six bytes, two brackets around a four-character code, such as
            // [AXVE].
            if (header.size() != 6 || !header.startsWith('[') || !header.endsWith(']'))
                continue;
            const QByteArray code = header.mid(1, 4);
            // The section: its header and the setting lines up to the blank line, comment or
            // header after them.
            QByteArray section = header + '\n';
            // Collects, in file order, the setting lines the window has no control for. They must
            // come back unchanged after a save.
            QList<QByteArray> hidden;
            for (qsizetype j = i + 1; j < lines.size(); ++j) {
                const QByteArray &line = lines[j];
                if (line.isEmpty() || line.startsWith('#') || line.startsWith('['))
                    break;
                section += line + '\n';
                // A line that fits none of these tests counts as hidden. For example,
                // mirroringEnabled=1 is kept in the list, while rtcEnabled=1 and flashSize=131072
                // are left to the window to write.
                if (!line.startsWith("rtcEnabled=") && !line.startsWith("saveType=1")
                    && !line.startsWith("saveType=2") && !line.startsWith("saveType=3")
                    && !line.startsWith("saveType=4") && line != "flashSize=131072")
                    hidden.append(line + '\n');
            }
            // The expected remainder: the stock file with this one section cut out and nothing
            // else moved, including the blank lines and comments around it.
            QByteArray outside = original;
            outside.remove(original.indexOf(section), section.size());

            // Written anew for each game, so that a save is tested on the untouched file and not
            // on the result of the game before.
            fixtures::writeFile(ini(), original);
            ScriptedUserInterface ui;
            frmMain w(ui);
            open(w, ui, code);
            QVERIFY2(fixtures::record(w).hasSection, code.constData());
            const tamsel::GameSettings before = fixtures::shownSettings(w);
            fixtures::trigger(w, "mnusave");
            QVERIFY(ui.messages.isEmpty());
            const QByteArray saved = fixtures::readFile(ini());
            // The remainder must stand at the front byte for byte, so whatever follows it is the
            // newly written section, taken apart below.
            QVERIFY2(saved.startsWith(outside), code.constData());
            const QByteArray written = saved.mid(outside.size());
            QVERIFY2(written.startsWith(header + '\n'), written.constData());
            // The hidden lines come after those the window writes. They carry their own line
            // breaks, so they are joined without a separator; with none hidden the joined text is
            // empty and the check holds.
            QVERIFY2(written.endsWith(hidden.join()), written.constData());
            mirroring += int(written.contains("mirroringEnabled=1\n"));

            ScriptedUserInterface next;
            frmMain again(next);
            open(again, next, code);
            QCOMPARE(fixtures::shownSettings(again), before);
            // The line the first window worked out for its save must be the one a fresh lookup
            // finds in the file.
            QCOMPARE(fixtures::record(again).sectionLine, fixtures::record(w).sectionLine);
            fixtures::trigger(again, "mnusave");
            QCOMPARE(fixtures::readFile(ini()), saved);
            ++games;
        }
        // Exact totals keep the loop from passing by finding too little: if the header test above
        // matched nothing, no check inside would ever run.
        QCOMPARE(games, 105);
        QCOMPARE(mirroring, 32);
    }

    // Ruby of the stock file, saved with nothing changed: the clock and the size as they were,
    // no type, and the lines that introduce Sapphire where they were.
    void savesRubyOfTheStockFileAsTheEmulatorReadsIt()
    {
        TAMSEL_REQUIRE_SHARED_FIXTURE();
        const QByteArray original = fixtures::readFile(fixtures::sharedSettingsFile());
        fixtures::writeFile(ini(), original);
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui, "AXVE");
        QVERIFY(fixtures::checkBox(w, "Check1")->isChecked()
                && fixtures::option(w, "Option8")->isChecked());
        // None of the five types may be selected. A type preselected for a section without one
        // would add a saveType line on the next save.
        QVERIFY(!fixtures::option(w, "Option1")->isChecked()
                && !fixtures::option(w, "Option2")->isChecked()
                && !fixtures::option(w, "Option3")->isChecked()
                && !fixtures::option(w, "Option4")->isChecked()
                && !fixtures::option(w, "Option5")->isChecked());
        fixtures::trigger(w, "mnusave");
        const QByteArray saved = fixtures::readFile(ini());
        // Ruby's title comment stays although its section has moved, followed by the blank line,
        // and Sapphire's title still stands right above its own header.
        QVERIFY(saved.contains("# Pokemon - Ruby Version (USA, Europe)\n\n"
                               "# Pokemon - Sapphire Version (USA, Europe)\n[AXPE]\n"));
        QVERIFY(saved.endsWith("[AXVE]\nrtcEnabled=1\nflashSize=131072\n"));
        QVERIFY(!saved.contains('\r'));
        // The three lines only change place, with keys and values as they were, so the length
        // cannot differ.
        QCOMPARE(saved.size(), original.size());
    }

    void failedSaveLeavesEverythingAsItWas_data()
    {
        QTest::addColumn<ArrangeSave>("arrange");
        QTest::addColumn<QString>("reason");
        // The path of the settings file is taken by a folder that is itself not empty, so no file
        // can be put in its place.
        QTest::newRow("a folder where the file should be")
            << ArrangeSave([](const fixtures::Workspace &work) {
                   QDir().mkpath(work.path("folder.ini") + "/inside");
                   return work.path("folder.ini");
               })
            << "folder";
        QTest::newRow("the parent is a file") << ArrangeSave([](const fixtures::Workspace &work) {
            return work.ini() + "/vba-over.ini";
        }) << "does not exist";
        QTest::newRow("the folder is missing") << ArrangeSave([](const fixtures::Workspace &work) {
            return work.path("gone/vba-over.ini");
        }) << "does not exist";
        // This row overwrites the very file the game was opened from. It holds 32767 lines
        // already, so adding a section would go past that number, which the message must name.
        QTest::newRow("too many lines") << ArrangeSave([](const fixtures::Workspace &work) {
            fixtures::writeFile(work.ini(), QByteArray("# filler\r\n").repeated(32767));
            return work.ini();
        }) << "32767";
    }
    void failedSaveLeavesEverythingAsItWas()
    {
        QFETCH(ArrangeSave, arrange);
        QFETCH(QString, reason);
        fixtures::writeFile(ini(), ruby);
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        // The failure is arranged only after the game has been opened from a working file, so the
        // record holds a valid section whose state can be compared after the failed save.
        const QString target = arrange(*m_work);
        fixtures::storeLocation(target);
        // Three of the rows have no regular file at the target. For them the text stays empty and
        // the comparison below is skipped.
        const QByteArray before =
            QFileInfo(target).isFile() ? fixtures::readFile(target) : QByteArray();
        const int sectline = fixtures::record(w).sectionLine;
        fixtures::trigger(w, "mnusave");
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY2(ui.messages[0].contains(QDir::toNativeSeparators(target)),
                 qPrintable(ui.messages[0]));
        QVERIFY2(ui.messages[0].contains(reason), qPrintable(ui.messages[0]));
        QVERIFY2(ui.messages[0].contains("Nothing was changed"), qPrintable(ui.messages[0]));
        if (QFileInfo(target).isFile())
            QCOMPARE(fixtures::readFile(target), before);
        // Only checked for not being empty, since the row with too many lines replaces Ruby's
        // section in this file with filler.
        QCOMPARE(fixtures::readFile(ini()).isEmpty(), false);
        // A failed save must not move the record to the place where the section would have been
        // written.
        QCOMPARE(fixtures::record(w).sectionLine, sectline);
        QVERIFY(fixtures::record(w).hasSection);
        // No half-written file is left beside it.
        QCOMPARE(QDir(m_work->path("."))
                     .entryList(QStringList{"*.ini.*", "*.tmp"}, QDir::Files | QDir::Hidden),
                 QStringList{});
    }

    void savingKeepsTheFilesPermissions()
    {
        TAMSEL_SKIP_ON_WINDOWS("Windows keeps no Unix permissions, only a read-only flag");
        fixtures::writeFile(ini(), ruby);
        // Owner read and write with group read is 0640. That differs from the 0644 a new file gets
        // under the common umask of 022, so a replacement file that did not take over the
        // permissions would be noticed.
        QFile::setPermissions(ini(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                         | QFileDevice::ReadGroup);
        ScriptedUserInterface ui;
        frmMain w(ui);
        open(w, ui);
        fixtures::trigger(w, "mnusave");
        const auto unixBits = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser
                              | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                              | QFileDevice::ExeGroup | QFileDevice::ReadOther
                              | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // Qt reports the owner's rights a second time as Owner flags beside the User flags. The
        // mask leaves those out, so that only the User, Group and Other flags are compared.
        QCOMPARE(QFile::permissions(ini()) & unixBits,
                 QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup);
    }
};

// The moc output included below is needed because a class with Q_OBJECT is defined in this source
// file and not in a header. It has to follow the class, whose full definition it uses.
TAMSEL_TEST_MAIN(TestSave)
#include "tst_frmmain_save.moc"
