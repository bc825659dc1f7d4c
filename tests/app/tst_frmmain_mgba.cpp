// mGBA's file through the real window: choosing it (offered at its usual place), the choice in
// the store, Save writing the settings file and then the game's override, the question when the
// override says otherwise, a second write that fails, and the panel's lines about mGBA.
#include "emulatorpanel.h"
#include "fixtures.h"
#include "flashwriter.h"
#include "frmmain.h"
#include "scripteduserinterface.h"
#include "testenvironment.h"
#include "windowcontrols.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using tamsel::frmMain;

namespace {

// mGBA's own kind of file: other sections, key bindings, and the game's override with the
// rumble bit and an idle loop.
const QByteArray mgbaOwn = "[gba.input.QT_K]\nkeyA=88\nkeyB=90\n\n"
                           "[override.ZZZE]\nsavetype=SRAM\nidleLoop=0x80002c4\nhardware=2\n\n"
                           "[ports.qt]\nshowLibrary=0\n";
// What is left of mgbaOwn when the override section is cut out. The blank line before the section
// and the one after it both stay, so two blank lines now stand between keyB=90 and [ports.qt]. A
// save is expected to leave these bytes alone and put the rewritten section after them.
const QByteArray mgbaOwnOutside = "[gba.input.QT_K]\nkeyA=88\nkeyB=90\n\n\n"
                                  "[ports.qt]\nshowLibrary=0\n";

// The value comes back as text, which is why the flag for Save is compared with "1" and "0" below.
QString stored(const char *key)
{
    return TestEnvironment::store().value(QLatin1String(key)).toString();
}

// Option4 is the type written as saveType=3, Option8 the size written as flashSize=131072 and
// Check1 the clock written as rtcEnabled=1. The tests call this after the game is opened, because
// opening a game with a section resets these controls.
void showFlash128KAndClock(frmMain &window)
{
    fixtures::option(window, "Option4")->setChecked(true);
    fixtures::option(window, "Option8")->setChecked(true);
    fixtures::checkBox(window, "Check1")->setChecked(true);
}

} // namespace

// The tests queue their answers in ScriptedUserInterface before they trigger a menu action, since
// the question or dialog comes up while trigger() is still running. What the window did is then
// read from four places: the recorded questions, dialogs and messages, the store, the files on
// disk, and the panel's text.
class TestMgbaFile : public QObject {
    Q_OBJECT

    QString usualConfig() const
    {
#ifdef _WIN32
        // The test environment's APPDATA.
        return TestEnvironment::instance().home()
               + QStringLiteral("/AppData/Roaming/mGBA/config.ini");
#else
        // choosingIt writes a file here and expects the window to offer exactly this path, so it
        // has to match the place the window works out for this platform.
        return TestEnvironment::instance().home() + QStringLiteral("/.config/mgba/config.ini");
#endif
    }

private slots:
    // Both leftovers would change the next test. A stored choice outlives its window, and a file
    // at the usual place makes the menu ask a question first, while the other tests have prepared
    // an answer for the file dialog.
    void init()
    {
        TestEnvironment::instance().clearStore();
        QFile::remove(usualConfig());
    }

    void choosingIt()
    {
        fixtures::Workspace work;
        ScriptedUserInterface ui;
        frmMain window(ui);
        QAction *saveToo = fixtures::action(window, "mnuSaveForMgba");
        QVERIFY(saveToo);
        // With an empty store no file is chosen, so there is nothing Save could write to and the
        // action has to be off as well as disabled.
        QVERIFY(!saveToo->isEnabled());
        QVERIFY(!saveToo->isChecked());

        // Where mGBA keeps it, it is offered first.
        QVERIFY(QDir().mkpath(QFileInfo(usualConfig()).path()));
        // The file has to exist before the action is triggered: the offer depends on finding it at
        // the usual place.
        fixtures::writeFile(usualConfig(), mgbaOwn);
        ui.answerQuestion(true);
        fixtures::action(window, "mnuMgbaFile")->trigger();
        QCOMPARE(ui.questions.size(), 1);
        QVERIFY(ui.questions.first().contains(QDir::toNativeSeparators(usualConfig())));
        // Yes to the question is the whole choice, so no file dialog may follow it.
        QVERIFY(ui.dialogs.isEmpty());
        QCOMPARE(stored("Settings/MgbaConfig"), QDir::toNativeSeparators(usualConfig()));
        // Choosing a file also turns on writing it with Save. Tests that want mGBA's file read but
        // not written therefore trigger mnuSaveForMgba once after choosing.
        QCOMPARE(stored("Settings/SaveForMgba"), QStringLiteral("1"));
        QVERIFY(saveToo->isEnabled());
        QVERIFY(saveToo->isChecked());

        // The action is checkable, so a trigger flips it, and the new state has to reach the store
        // at once, without a save.
        saveToo->trigger();
        QCOMPARE(stored("Settings/SaveForMgba"), QStringLiteral("0"));

        // Chosen once, the dialog comes; a cancel changes nothing.
        ui.answer(QString());
        fixtures::action(window, "mnuMgbaFile")->trigger();
        // Still the one question from the first time. The file is there at its usual place as
        // before, but a stored choice means the menu goes straight to the dialog.
        QCOMPARE(ui.questions.size(), 1);
        QCOMPARE(ui.dialogs.size(), 1);
        QCOMPARE(ui.dialogs.first().filter, QStringLiteral("mGBA's config.ini|config.ini|All "
                                                           "Files|*.*"));
        QCOMPARE(stored("Settings/MgbaConfig"), QDir::toNativeSeparators(usualConfig()));

        // A new window takes the choice from the store.
        ScriptedUserInterface next;
        // The stored path makes the action enabled and the stored "0" leaves it unchecked, so the
        // two states are restored separately.
        frmMain again(next);
        QVERIFY(fixtures::action(again, "mnuSaveForMgba")->isEnabled());
        QVERIFY(!fixtures::action(again, "mnuSaveForMgba")->isChecked());
        QVERIFY(ui.messages.isEmpty());
    }

    void saveWritesBothAndAsksWhereTheOverrideSaysOtherwise()
    {
        fixtures::Workspace work;
        // An empty settings file lets the whole content be compared after the save: whatever is in
        // it then was written by that save.
        fixtures::writeFile(work.ini(), "");
        ScriptedUserInterface ui;
        frmMain window(ui);
        const QString config = work.path("config.ini");
        fixtures::writeFile(config, mgbaOwn);
        // Nothing lies at the usual place here, so the menu opens the dialog and this path is its
        // answer.
        ui.answer(config);
        fixtures::action(window, "mnuMgbaFile")->trigger();
        work.openGame(window, ui, "ZZZE");
        QVERIFY(ui.messages.isEmpty());

        // The override gives SRAM: asked, and yes writes both files.
        showFlash128KAndClock(window);
        ui.answerQuestion(true);
        fixtures::trigger(window, "mnusave");
        QCOMPARE(ui.questions.size(), 1);
        QVERIFY(ui.questions.last().contains("gives SRAM, clock off"));
        QVERIFY(ui.questions.last().contains("Flash 128K, clock on"));
        QVERIFY(ui.messages.isEmpty());
        // The section is new, so it is written with CRLF line ends, while mGBA's file keeps its
        // bare LF. saveType counts from 0, which makes Option4 a 3.
        QCOMPARE(fixtures::readFile(work.ini()),
                 QByteArray("[ZZZE]\r\nrtcEnabled=1\r\nflashSize=131072\r\nsaveType=3\r\n"));
        // The section moves to the end of the file, and its lines change only where they must.
        // SRAM becomes FLASH1M; hardware=2, the rumble bit, gains the clock bit 1 and becomes 3;
        // idleLoop is carried over although the window has no control for it. Losing either of the
        // last two would damage an override made in mGBA.
        const QByteArray written = mgbaOwnOutside
                                   + "[override.ZZZE]\nsavetype=FLASH1M\n"
                                     "hardware=3\nidleLoop=0x80002c4\n";
        QCOMPARE(fixtures::readFile(config), written);

        // The same again: nothing to ask, nothing changes.
        fixtures::trigger(window, "mnusave");
        // The override now says what the window shows, so the count stays at 1. Comparing the
        // whole file also proves that a repeated save does not move the section or add blank
        // lines.
        QCOMPARE(ui.questions.size(), 1);
        QCOMPARE(fixtures::readFile(config), written);

        // Another type, answered no: the settings file only.
        fixtures::option(window, "Option3")->setChecked(true);
        // A no holds back mGBA's file alone. The settings file is still expected to take the new
        // type, saveType=2 for Option3.
        ui.answerQuestion(false);
        fixtures::trigger(window, "mnusave");
        QCOMPARE(ui.questions.size(), 2);
        QVERIFY(fixtures::readFile(work.ini()).contains("saveType=2"));
        QCOMPARE(fixtures::readFile(config), written);

        // Not chosen for Save: mGBA's file is left alone, and nothing is asked.
        fixtures::action(window, "mnuSaveForMgba")->trigger();
        // Another type again, so that the override and the window still differ. With Save for mGBA
        // on, this would raise a third question; the count staying at 2 shows that the switch is
        // looked at before the comparison.
        fixtures::option(window, "Option5")->setChecked(true);
        fixtures::trigger(window, "mnusave");
        QCOMPARE(ui.questions.size(), 2);
        QVERIFY(fixtures::readFile(work.ini()).contains("saveType=4"));
        QCOMPARE(fixtures::readFile(config), written);
        QVERIFY(!ui.unansweredDialog);
        QVERIFY(ui.messages.isEmpty());
    }

    void aSecondWriteThatFailsSaysSo()
    {
        fixtures::Workspace work;
        fixtures::writeFile(work.ini(), "");
        ScriptedUserInterface ui;
        frmMain window(ui);
        // The subfolder mgba is not created, which is what makes the second write fail. The choice
        // itself is accepted all the same, and the failure appears at the save.
        const QString config = work.path("mgba/config.ini");
        ui.answer(config); // its folder is not there
        fixtures::action(window, "mnuMgbaFile")->trigger();
        work.openGame(window, ui, "ZZZE");
        showFlash128KAndClock(window);
        fixtures::trigger(window, "mnusave");
        // A file that is not there has no override to disagree with, so the save goes ahead
        // without asking.
        QVERIFY(ui.questions.isEmpty());
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY(ui.messages.first().contains(QDir::toNativeSeparators(config)));
        QVERIFY(ui.messages.first().contains("does not exist"));
        // The settings file is written first and is not rolled back when mGBA's file fails. The
        // message has to name both outcomes, or the user could take the whole save for lost.
        QVERIFY(ui.messages.first().contains("The settings file was saved; mGBA's file was not "
                                             "changed."));
        QVERIFY(fixtures::readFile(work.ini()).contains("[ZZZE]"));
        // The failed save must not leave a new file or its folder behind.
        QVERIFY(!QFile::exists(config));
    }

    void thePanelSaysWhatMgbaWillDo()
    {
        fixtures::Workspace work;
        fixtures::writeFile(work.ini(), "");
        ScriptedUserInterface ui;
        frmMain window(ui);
        const QString config = work.path("config.ini");
        // FLASH512 counts kilobits: 512 / 8 = 64, so the panel speaks of Flash 64K. FLASH1M is
        // 128K in the same way.
        fixtures::writeFile(config, "[override.ZZZE]\nsavetype=FLASH512\n");
        ui.answer(config);
        fixtures::action(window, "mnuMgbaFile")->trigger();
        fixtures::action(window, "mnuSaveForMgba")->trigger(); // read, not written
        work.openGame(window, ui, "ZZZE");
        const QString panel = fixtures::emulatorPanel(window)->txtEmulator->toPlainText();
        QVERIFY2(panel.contains("mGBA 0.10 gives the game Flash 64K, no clock, from its "
                                "override in config.ini."),
                 qPrintable(panel));
        QVERIFY(panel.contains("Where mGBA has an entry of its own for the game, that comes "
                               "first."));
        // The warning belongs to writing. While Save leaves mGBA's file alone, mGBA may stay open.
        QVERIFY(!panel.contains("close it before you save"));

        // With Save writing it: what the save would make of it, and the warning.
        fixtures::action(window, "mnuSaveForMgba")->trigger();
        showFlash128KAndClock(window);
        const QString after = fixtures::emulatorPanel(window)->txtEmulator->toPlainText();
        QVERIFY2(after.contains("After File > Save, mGBA 0.10 will give the game Flash 128K and "
                                "the clock, from its override"),
                 qPrintable(after));
        QVERIFY(after.contains("131088 bytes"));
        QVERIFY(after.contains("close it before you save"));
        // The panel's text is a forecast worked out from the controls. No save was triggered, so
        // the file still has its old override.
        QCOMPARE(fixtures::readFile(config), QByteArray("[override.ZZZE]\nsavetype=FLASH512\n"));
    }

    // Emulator > mGBA 0.10: kept in the store, and the panel speaks of mGBA alone, in its own
    // terms: what it gives now, what it will give after File > Save, its list first, and that
    // a save file's size does not decide. "Use the ROM's settings" works for it.
    void choosingMgbaSpeaksInItsOwnTerms()
    {
        fixtures::Workspace work;
        fixtures::writeFile(work.ini(), "");
        ScriptedUserInterface ui;
        frmMain window(ui);
        const QString config = work.path("config.ini");
        fixtures::writeFile(config, "[override.ZZZE]\nsavetype=FLASH512\n");
        ui.answer(config);
        fixtures::action(window, "mnuMgbaFile")->trigger();
        const QString rom = work.path("game.gba");
        // The two strings inside the ROM are what the ROM's needs are read from: FLASH1M_V103 for
        // Flash 128K and SIIRTC_V001 for the clock. Further down, the button and the verdict rest
        // on them.
        fixtures::writeFile(
            rom, fixtures::flashWriterRom(
                     "ZZZE", {{"FLASH1M_V103", 0x1000}, {"SIIRTC_V001", 0x1040}}, "SAVE WRITER"));
        // A save file beside the ROM with the same base name and half the size the ROM needs,
        // 65536 against 131072 bytes. It gives the panel a reason to talk about size, so the check
        // that size does not decide has something to find.
        fixtures::writeFile(work.path("game.sav"), QByteArray(65536, '\xff'));
        ui.answer(rom);
        fixtures::action(window, "mnuFileOpen")->trigger();
        tamsel::EmulatorPanel &panel = *fixtures::emulatorPanel(window);
        // Reads the panel anew at every call. A list taken once would go stale, as the text
        // changes with the emulator, the controls and the save.
        const auto details = [&panel] {
            return panel.txtEmulator->toPlainText().split(QLatin1Char('\n'));
        };
        // Where the builds' table has no place of VBA-M here, the panel says so instead.
        QVERIFY2(details().first().startsWith(
                     fixtures::placeKnown() ? "VBA-M 2.1.6 – 2.2.3 reads the settings file"
                                            : "Where VBA-M 2.1.6 – 2.2.3 looks for the settings "
                                              "file was not tried here"),
                 qPrintable(details().first()));

        fixtures::action(window, "mnuEmulator_mgba")->trigger();
        QVERIFY(fixtures::action(window, "mnuEmulator_mgba")->isChecked());
        QCOMPARE(stored("Settings/Emulator"), QStringLiteral("mgba"));
        QVERIFY(panel.cmdUseRom->isEnabled());
        // A click on a disabled button does nothing, so the check above has to hold first. The
        // click sets the type, the size and the clock together from the ROM's needs.
        QTest::mouseClick(panel.cmdUseRom, Qt::LeftButton);
        QVERIFY(fixtures::option(window, "Option4")->isChecked()
                && fixtures::option(window, "Option8")->isChecked()
                && fixtures::checkBox(window, "Check1")->isChecked());
        QCOMPARE(panel.lblVerdict->text(),
                 QStringLiteral("Will save after File > Save: Flash 128K with the clock, as the "
                                "ROM needs."));
        QCOMPARE(panel.lblAction->text(),
                 QStringLiteral("Choose File > Save: it writes the game's override into mGBA's "
                                "file."));
        const QString native = QDir::toNativeSeparators(config);
        // The first three lines are compared in order: what overrules the file, what holds now,
        // what a save will change. The forecast says hardware=1 because this override has no
        // hardware line whose bits must be kept, unlike the 2 that became 3 in the earlier test.
        QCOMPARE(details().mid(0, 3),
                 (QStringList{"mGBA's own list of games comes first: where it has this game, "
                              "that decides, whatever config.ini says.",
                              QStringLiteral("Now: with its override in %1, mGBA gives the game "
                                             "Flash 64K without the clock.")
                                  .arg(native),
                              "After File > Save: the override will say savetype=FLASH1M "
                              "hardware=1, and mGBA will give the game Flash 128K with the "
                              "clock."}));
        // Measured with mgba-sdl: the override decides, the save file's size does not.
        QVERIFY2(details()
                         .filter("holds 65536 bytes; its size does not decide: mGBA gives what "
                                 "the override says")
                         .size()
                     == 1,
                 qPrintable(details().join('\n')));
        // Nothing in VBA-M's terms.
        for (const char *vbam : {"section", "mirroring", "whatever is set", "vbam.ini"})
            QVERIFY2(details().filter(QLatin1String(vbam)).isEmpty(), vbam);

        ui.answerQuestion(true); // the override there says otherwise: asked first
        fixtures::action(window, "mnusave")->trigger();
        QCOMPARE(ui.messages, QStringList());
        QCOMPARE(ui.questions.size(), 1);
        QVERIFY2(fixtures::readFile(config).contains("savetype=FLASH1M\nhardware=1"),
                 fixtures::readFile(config).constData());
        // After the save the file and the controls agree, so the verdict loses its "after File >
        // Save" and the forecast line disappears.
        QCOMPARE(panel.lblVerdict->text(),
                 QStringLiteral("Will save: Flash 128K with the clock, as the ROM needs."));
        QCOMPARE(panel.lblAction->text(), QStringLiteral("Nothing to do."));
        QVERIFY(details().filter("After File > Save").isEmpty());

        // The place is asked for by name here, because the builds' table may know one VBA-M's
        // place on this platform and not the other's.
        fixtures::action(window, "mnuEmulator_vbam-next")->trigger();
        QVERIFY2(
            details().first().startsWith(
                fixtures::placeKnown("vbam-next")
                    ? "VBA-M after 2.2.3 reads the settings file"
                    : "Where VBA-M after 2.2.3 looks for the settings file was not tried here"),
            qPrintable(details().first()));
    }
};

// The test functions are found through the meta-object of the Q_OBJECT class. As the class is
// defined in a .cpp, its generated .moc has to be included in the same file, after the class.
TAMSEL_TEST_MAIN(TestMgbaFile)
#include "tst_frmmain_mgba.moc"
