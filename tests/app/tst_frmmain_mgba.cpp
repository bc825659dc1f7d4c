// mGBA's file through the real window: choosing it (offered at its usual place), the choice in
// the store, Save writing the settings file and then the game's override, the question when the
// override says otherwise, a second write that fails, and the panel's lines about mGBA.
#include "emulatorpanel.h"
#include "fixtures.h"
#include "frmmain.h"
#include "scripteduserinterface.h"
#include "testenvironment.h"

#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>

using tamsel::frmMain;

namespace {

// mGBA's own kind of file: other sections, key bindings, and the game's override with the
// rumble bit and an idle loop.
const QByteArray mgbaOwn = "[gba.input.QT_K]\nkeyA=88\nkeyB=90\n\n"
                           "[override.ZZZE]\nsavetype=SRAM\nidleLoop=0x80002c4\nhardware=2\n\n"
                           "[ports.qt]\nshowLibrary=0\n";
const QByteArray mgbaOwnOutside = "[gba.input.QT_K]\nkeyA=88\nkeyB=90\n\n\n"
                                  "[ports.qt]\nshowLibrary=0\n";

QString stored(const char *key)
{
    return TestEnvironment::store().value(QLatin1String(key)).toString();
}

QAction *action(frmMain &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

void showFlash128KAndClock(frmMain &window)
{
    window.Option4->setChecked(true);
    window.Option8->setChecked(true);
    window.Check1->setChecked(true);
}

} // namespace

class TestMgbaFile : public QObject {
    Q_OBJECT

    QString usualConfig() const
    {
#ifdef _WIN32
        // The test environment's APPDATA.
        return TestEnvironment::instance().home()
               + QStringLiteral("/AppData/Roaming/mGBA/config.ini");
#else
        return TestEnvironment::instance().home() + QStringLiteral("/.config/mgba/config.ini");
#endif
    }

private slots:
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
        QAction *saveToo = action(window, "mnuSaveForMgba");
        QVERIFY(saveToo);
        QVERIFY(!saveToo->isEnabled());
        QVERIFY(!saveToo->isChecked());

        // Where mGBA keeps it, it is offered first.
        QVERIFY(QDir().mkpath(QFileInfo(usualConfig()).path()));
        fixtures::writeFile(usualConfig(), mgbaOwn);
        ui.answerQuestion(true);
        action(window, "mnuMgbaFile")->trigger();
        QCOMPARE(ui.questions.size(), 1);
        QVERIFY(ui.questions.first().contains(QDir::toNativeSeparators(usualConfig())));
        QVERIFY(ui.dialogs.isEmpty());
        QCOMPARE(stored("Settings/MgbaConfig"), QDir::toNativeSeparators(usualConfig()));
        QCOMPARE(stored("Settings/SaveForMgba"), QStringLiteral("1"));
        QVERIFY(saveToo->isEnabled());
        QVERIFY(saveToo->isChecked());

        saveToo->trigger();
        QCOMPARE(stored("Settings/SaveForMgba"), QStringLiteral("0"));

        // Chosen once, the dialog comes; a cancel changes nothing.
        ui.answer(QString());
        action(window, "mnuMgbaFile")->trigger();
        QCOMPARE(ui.questions.size(), 1);
        QCOMPARE(ui.dialogs.size(), 1);
        QCOMPARE(ui.dialogs.first().filter, QStringLiteral("mGBA's config.ini|config.ini|All "
                                                           "Files|*.*"));
        QCOMPARE(stored("Settings/MgbaConfig"), QDir::toNativeSeparators(usualConfig()));

        // A new window takes the choice from the store.
        ScriptedUserInterface next;
        frmMain again(next);
        QVERIFY(action(again, "mnuSaveForMgba")->isEnabled());
        QVERIFY(!action(again, "mnuSaveForMgba")->isChecked());
        QVERIFY(ui.messages.isEmpty());
    }

    void saveWritesBothAndAsksWhereTheOverrideSaysOtherwise()
    {
        fixtures::Workspace work;
        fixtures::writeFile(work.ini(), "");
        ScriptedUserInterface ui;
        frmMain window(ui);
        const QString config = work.path("config.ini");
        fixtures::writeFile(config, mgbaOwn);
        ui.answer(config);
        action(window, "mnuMgbaFile")->trigger();
        work.openGame(window, ui, "ZZZE");
        QVERIFY(ui.messages.isEmpty());

        // The override gives SRAM: asked, and yes writes both files.
        showFlash128KAndClock(window);
        ui.answerQuestion(true);
        window.mnusave_Click();
        QCOMPARE(ui.questions.size(), 1);
        QVERIFY(ui.questions.last().contains("gives SRAM, clock off"));
        QVERIFY(ui.questions.last().contains("Flash 128K, clock on"));
        QVERIFY(ui.messages.isEmpty());
        QCOMPARE(fixtures::readFile(work.ini()),
                 QByteArray("[ZZZE]\r\nrtcEnabled=1\r\nflashSize=131072\r\nsaveType=3\r\n"));
        const QByteArray written = mgbaOwnOutside
                                   + "[override.ZZZE]\nsavetype=FLASH1M\n"
                                     "hardware=3\nidleLoop=0x80002c4\n";
        QCOMPARE(fixtures::readFile(config), written);

        // The same again: nothing to ask, nothing changes.
        window.mnusave_Click();
        QCOMPARE(ui.questions.size(), 1);
        QCOMPARE(fixtures::readFile(config), written);

        // Another type, answered no: the settings file only.
        window.Option3->setChecked(true);
        ui.answerQuestion(false);
        window.mnusave_Click();
        QCOMPARE(ui.questions.size(), 2);
        QVERIFY(fixtures::readFile(work.ini()).contains("saveType=2"));
        QCOMPARE(fixtures::readFile(config), written);

        // Not chosen for Save: mGBA's file is left alone, and nothing is asked.
        action(window, "mnuSaveForMgba")->trigger();
        window.Option5->setChecked(true);
        window.mnusave_Click();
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
        const QString config = work.path("mgba/config.ini");
        ui.answer(config); // its folder is not there
        action(window, "mnuMgbaFile")->trigger();
        work.openGame(window, ui, "ZZZE");
        showFlash128KAndClock(window);
        window.mnusave_Click();
        QVERIFY(ui.questions.isEmpty());
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY(ui.messages.first().contains(QDir::toNativeSeparators(config)));
        QVERIFY(ui.messages.first().contains("does not exist"));
        QVERIFY(ui.messages.first().contains("The settings file was saved; mGBA's file was not "
                                             "changed."));
        QVERIFY(fixtures::readFile(work.ini()).contains("[ZZZE]"));
        QVERIFY(!QFile::exists(config));
    }

    void thePanelSaysWhatMgbaWillDo()
    {
        fixtures::Workspace work;
        fixtures::writeFile(work.ini(), "");
        ScriptedUserInterface ui;
        frmMain window(ui);
        const QString config = work.path("config.ini");
        fixtures::writeFile(config, "[override.ZZZE]\nsavetype=FLASH512\n");
        ui.answer(config);
        action(window, "mnuMgbaFile")->trigger();
        action(window, "mnuSaveForMgba")->trigger(); // read, not written
        work.openGame(window, ui, "ZZZE");
        const QString panel = window.fraEmulator->txtEmulator->toPlainText();
        QVERIFY2(panel.contains("mGBA 0.10 will give the game Flash 64K, no clock, from its "
                                "override in config.ini."),
                 qPrintable(panel));
        QVERIFY(panel.contains("Where mGBA has an entry of its own for the game, that comes "
                               "first."));
        QVERIFY(!panel.contains("close it before you save"));

        // With Save writing it: what the save would make of it, and the warning.
        action(window, "mnuSaveForMgba")->trigger();
        showFlash128KAndClock(window);
        const QString after = window.fraEmulator->txtEmulator->toPlainText();
        QVERIFY2(after.contains("Flash 128K and the clock, from its override"), qPrintable(after));
        QVERIFY(after.contains("131088 bytes"));
        QVERIFY(after.contains("close it before you save"));
        QCOMPARE(fixtures::readFile(config), QByteArray("[override.ZZZE]\nsavetype=FLASH512\n"));
    }

    // Emulator > mGBA 0.10: kept in the store, and the panel speaks of mGBA first; another
    // build puts its own lines first again.
    void choosingMgbaPutsItsLinesFirst()
    {
        fixtures::Workspace work;
        fixtures::writeFile(work.ini(), "");
        ScriptedUserInterface ui;
        frmMain window(ui);
        const QString config = work.path("config.ini");
        fixtures::writeFile(config, "[override.ZZZE]\nsavetype=FLASH512\n");
        ui.answer(config);
        action(window, "mnuMgbaFile")->trigger();
        work.openGame(window, ui, "ZZZE");
        const auto firstLine = [&window] {
            return window.fraEmulator->txtEmulator->toPlainText().section(QLatin1Char('\n'), 0, 0);
        };
        QVERIFY2(firstLine().startsWith("For VBA-M 2.1.6"), qPrintable(firstLine()));

        action(window, "mnuEmulator_mgba")->trigger();
        QVERIFY(action(window, "mnuEmulator_mgba")->isChecked());
        QCOMPARE(stored("Settings/Emulator"), QStringLiteral("mgba"));
        QVERIFY2(firstLine().startsWith("mGBA 0.10 will give the game Flash 64K, no clock, from "
                                        "its override in config.ini."),
                 qPrintable(firstLine()));
        const QString panel = window.fraEmulator->txtEmulator->toPlainText();
        QVERIFY2(panel.contains("For mGBA 0.10"), qPrintable(panel));

        action(window, "mnuEmulator_vbam-next")->trigger();
        QVERIFY2(firstLine().startsWith("For VBA-M after 2.2.3"), qPrintable(firstLine()));
    }
};

TAMSEL_TEST_MAIN(TestMgbaFile)
#include "tst_frmmain_mgba.moc"
