// The emulator build in the real window: chosen in the Emulator menu and kept in the per-user
// store, named first in the panel, the button per build, and the panel's two save-file commands
// asked first through the dialog seam.
#include "emulatorpanel.h"
#include "fixtures.h"
#include "flashwriter.h"
#include "frmmain.h"
#include "scripteduserinterface.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using fixtures::readFile;
using fixtures::writeFile;
using tamsel::frmMain;

namespace {

// A patched game whose title the detection reads as a plain FLASH: its ROM names flash 128K
// and the clock, the detection gives flash 64K.
QByteArray hackRom()
{
    return fixtures::flashWriterRom("BPRE", {{"FLASH1M_V103", 0x1000}, {"SIIRTC_V001", 0x1040}},
                                    "FLASHEEP");
}

} // namespace

class TestWindowBuilds : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::WindowFixture> m_t;

    frmMain &window() { return m_t->window; }
    tamsel::EmulatorPanel &panel() { return *m_t->window.fraEmulator; }
    QStringList lines() { return panel().txtEmulator->toPlainText().split(QLatin1Char('\n')); }

    void choose(const QString &build)
    {
        auto *action = window().findChild<QAction *>(QStringLiteral("mnuEmulator_") + build);
        QVERIFY(action);
        action->trigger();
    }
    QString rom() const { return m_t->work.path(QStringLiteral("hack.gba")); }
    QString sav() const { return m_t->work.path(QStringLiteral("hack.sav")); }
    void openHack()
    {
        writeFile(rom(), hackRom());
        m_t->ui.answer(rom());
        window().mnuFileOpen_Click();
        QCOMPARE(m_t->ui.messages, QStringList());
    }

private slots:
    void init()
    {
        TestEnvironment::instance().clearStore();
        m_t = std::make_unique<fixtures::WindowFixture>();
        writeFile(m_t->work.ini(), "[AXVE]\r\nsaveType=3\r\n");
    }
    void cleanup() { m_t.reset(); }

    void theChoiceIsKeptAndNamedFirst()
    {
        openHack();
        QVERIFY2(lines().first().startsWith("For VBA-M 2.1.6 – 2.2.3 (the emulator's Help > About"),
                 qPrintable(lines().first()));
        QVERIFY(!TestEnvironment::store().contains(QStringLiteral("Settings/Emulator")));

        choose(QStringLiteral("vba-1.8"));
        QCOMPARE(TestEnvironment::store().value(QStringLiteral("Settings/Emulator")).toString(),
                 QStringLiteral("vba-1.8"));
        QVERIFY2(lines().first().startsWith("For VisualBoyAdvance 1.8 (Linux) (the first line"),
                 qPrintable(lines().first()));
        // 1.8 keeps its save files in ~/.vba.
        QVERIFY(panel().txtEmulator->toPlainText().contains(
            QStringLiteral("No save file yet at %1.")
                .arg(QDir::toNativeSeparators(TestEnvironment::instance().home()
                                              + QStringLiteral("/.vba/hack.sav")))));

        // A new window starts with the build chosen last.
        ScriptedUserInterface ui;
        frmMain again(ui);
        QVERIFY(again.findChild<QAction *>(QStringLiteral("mnuEmulator_vba-1.8"))->isChecked());
        QVERIFY(!again.findChild<QAction *>(QStringLiteral("mnuEmulator_vbam-2.2"))->isChecked());
    }

    // Where a section cannot give the game what its ROM names, the button is off and the panel
    // says what does; on a build where it can, the button sets it.
    void theButtonPerBuild()
    {
        openHack();
        QVERIFY(!panel().cmdUseRom->isEnabled());
        QVERIFY2(lines().last().startsWith(
                     "\"Use the ROM's settings\" is off: this build applies a section's size and "
                     "clock only with a save type other than Automatic among its own options. "
                     "What gives it: a section as \"Use the ROM's settings\" would write it, once "
                     "you set Options > Game Boy Advance > Save type to Flash, then this "
                     "section's size and clock apply;"),
                 qPrintable(lines().last()));
        QVERIFY(!panel().cmdEmptySave->isHidden());

        for (const char *build : {"vbam-next", "vbam-sdl", "vba-1.8"}) {
            choose(QLatin1String(build));
            QVERIFY2(panel().cmdUseRom->isEnabled(), build);
            QVERIFY(panel().cmdEmptySave->isHidden());
        }
        QTest::mouseClick(panel().cmdUseRom, Qt::LeftButton);
        QVERIFY(window().Option4->isChecked());
        QVERIFY(window().Option8->isChecked());
        QVERIFY(window().Check1->isChecked());
        QVERIFY(!panel().txtEmulator->toPlainText().contains(QLatin1String("differ from the ROM")));
    }

    void anEmpty128KSaveFileIsAskedForAndOnlyEverNew()
    {
        openHack();
        QVERIFY(!panel().cmdEmptySave->isHidden());

        m_t->ui.answerQuestion(false);
        QTest::mouseClick(panel().cmdEmptySave, Qt::LeftButton);
        QCOMPARE(m_t->ui.questions.size(), 1);
        QVERIFY2(m_t->ui.questions.first().contains(QDir::toNativeSeparators(sav())),
                 qPrintable(m_t->ui.questions.first()));
        QVERIFY(!QFile::exists(sav()));

        m_t->ui.answerQuestion(true);
        QTest::mouseClick(panel().cmdEmptySave, Qt::LeftButton);
        QCOMPARE(readFile(sav()), QByteArray(131072, '\xff'));
        QCOMPARE(m_t->ui.messages, QStringList());
        // The panel looked again: flash 128K by the save file's size, and nothing more to offer.
        QVERIFY(panel().cmdEmptySave->isHidden());
        QVERIFY2(panel().txtEmulator->toPlainText().contains(
                     "holds 131072 bytes. Its size gives Flash 128K whatever is set."),
                 qPrintable(panel().txtEmulator->toPlainText()));
        QVERIFY(m_t->ui.questions.size() == 2 && !m_t->ui.unansweredDialog);
    }

    void mgbaSaveIsMadeReadableAskedFirst()
    {
        const QByteArray original = QByteArray(131072, '\x11') + QByteArray(16, '\x22');
        writeFile(sav(), original);
        openHack();
        QVERIFY(!panel().cmdReadableSave->isHidden());
        QVERIFY(panel().txtEmulator->toPlainText().contains(QLatin1String("mGBA's save")));

        m_t->ui.answerQuestion(false);
        QTest::mouseClick(panel().cmdReadableSave, Qt::LeftButton);
        QCOMPARE(readFile(sav()), original);
        QVERIFY(!QFile::exists(sav() + QStringLiteral(".mgba")));

        // A file of the kept copy's name already there: never replaced, and said so.
        writeFile(sav() + QStringLiteral(".mgba"), "older");
        m_t->ui.answerQuestion(true);
        QTest::mouseClick(panel().cmdReadableSave, Qt::LeftButton);
        QCOMPARE(m_t->ui.messages.size(), 1);
        QVERIFY2(m_t->ui.messages.first().contains(QLatin1String("already there")),
                 qPrintable(m_t->ui.messages.first()));
        QCOMPARE(readFile(sav() + QStringLiteral(".mgba")), QByteArray("older"));
        QCOMPARE(readFile(sav()), original);

        QVERIFY(QFile::remove(sav() + QStringLiteral(".mgba")));
        m_t->ui.answerQuestion(true);
        QTest::mouseClick(panel().cmdReadableSave, Qt::LeftButton);
        QCOMPARE(m_t->ui.messages.size(), 1);
        QCOMPARE(readFile(sav()), original.left(131072));
        QCOMPARE(readFile(sav() + QStringLiteral(".mgba")), original);
        QVERIFY(panel().cmdReadableSave->isHidden());
        QCOMPARE(m_t->ui.questions.size(), 3);
    }

    // The wx build's vbam.ini beside the settings file is read, and never written.
    void theBuildsOwnOptionsBesideTheSettingsFile()
    {
        const QString vbam = m_t->work.path(QStringLiteral("vbam.ini"));
        writeFile(vbam, "[preferences]\nsaveType=3\nflashSize=1\nrtcEnabled=1\n");
        openHack();
        const QString text = panel().txtEmulator->toPlainText();
        QVERIFY2(text.contains("It will give the game Flash 128K with the clock on, by its own "
                               "save type option for all games."),
                 qPrintable(text));
        QVERIFY(text.contains("Its own options come from the vbam.ini beside the settings file."));
        QCOMPARE(readFile(vbam),
                 QByteArray("[preferences]\nsaveType=3\nflashSize=1\nrtcEnabled=1\n"));
    }
};

TAMSEL_TEST_MAIN(TestWindowBuilds)
#include "tst_windowbuilds.moc"
