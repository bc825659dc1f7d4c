// The panel "What the emulator will do", driven through the real window: each ROM is made here
// with the library names it should carry, at the offsets the emulator looks at.
#include "emulatorpanel.h"
#include "fixtures.h"
#include "frmmain.h"
#include "scripteduserinterface.h"
#include "testenvironment.h"
#include "windowcontrols.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QtTest>

namespace {

using Names = QList<QPair<int, QByteArray>>; // library names and where they stand

// A ROM image of 64 KiB with `names` written at their offsets.
QByteArray romWith(const QByteArray &code, const Names &names)
{
    QByteArray rom = fixtures::romImage("GAME " + code, code, 64 * 1024);
    for (const auto &[offset, name] : names)
        rom.replace(offset, name.size(), name);
    return rom;
}

} // namespace

class TestEmulatorPanel : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::WindowFixture> m_t;

    QString panel() const
    {
        return fixtures::emulatorPanel(m_t->window)->txtEmulator->toPlainText();
    }
    QPushButton *button() const { return fixtures::emulatorPanel(m_t->window)->cmdUseRom; }

    void open(const QByteArray &code, const QByteArray &rom)
    {
        const QString path = m_t->work.path(QString::fromLatin1(code) + QStringLiteral(".gba"));
        fixtures::writeFile(path, rom);
        m_t->ui.answer(path);
        fixtures::trigger(m_t->window, "mnuFileOpen");
    }

    void verifySays(const QString &words)
    {
        QVERIFY2(panel().contains(words),
                 qPrintable(QStringLiteral("\"%1\" not in:\n%2").arg(words, panel())));
    }

private slots:
    void init()
    {
        m_t = std::make_unique<fixtures::WindowFixture>();
        // The build whose rules are nearest to those these cases were written for.
        m_t->window.findChild<QAction *>(QStringLiteral("mnuEmulator_vbam-next"))->trigger();
        fixtures::writeFile(m_t->work.ini(), "[BPRE]\r\nsaveType=3\r\n"); // another game only
    }
    void cleanup() { m_t.reset(); }

    void sitsBelowTheFramesAndAboveTheStatusBar()
    {
        m_t->window.show();
        const QRect panelRect = fixtures::emulatorPanel(m_t->window)->geometry();
        const QWidget *client = m_t->window.centralWidget();
        for (const QWidget *frame :
             {static_cast<QWidget *>(fixtures::control<QGroupBox>(m_t->window, "Frame1")),
              static_cast<QWidget *>(fixtures::control<QGroupBox>(m_t->window, "Frame2"))})
            QVERIFY(panelRect.top() > frame->geometry().bottom());
        QVERIFY(client->mapTo(&m_t->window, panelRect.bottomLeft()).y()
                < fixtures::control<QStatusBar>(m_t->window, "sbStatusBar")->geometry().top());
        QVERIFY(!button()->isEnabled()); // nothing opened yet
        open("AXVE", romWith("AXVE", {}));
        const QPlainTextEdit *text = fixtures::emulatorPanel(m_t->window)->txtEmulator;
        QVERIFY(text->isReadOnly());
        QCOMPARE(text->accessibleName(), QStringLiteral("What the emulator will do"));
        QVERIFY(text->textInteractionFlags() & Qt::TextSelectableByMouse);
        // The first two lines too, once they say what the emulator will do.
        for (const char *line : {"lblVerdict", "lblAction"})
            QVERIFY(fixtures::control<QLabel>(m_t->window, line)->textInteractionFlags()
                    & Qt::TextSelectableByMouse);
        QVERIFY(text->isVisible());
        QVERIFY(fixtures::emulatorPanel(m_t->window)->rect().contains(text->geometry()));
    }

    // Each library the ROM names, with no section in the settings file: what the emulator
    // detects, and the button's settings.
    void romNamesAndWhatTheButtonSets_data()
    {
        QTest::addColumn<Names>("names");
        QTest::addColumn<QString>("detected");
        QTest::addColumn<int>("saveType"); // Option1..Option5 as 0..4
        QTest::addColumn<int>("size");     // 7, 8, or 0 for "left as it was"
        QTest::addColumn<bool>("clock");

        QTest::newRow("EEPROM") << Names{{0x4000, "EEPROM_V124"}} << "EEPROM" << 1 << 0 << false;
        QTest::newRow("SRAM") << Names{{0x4000, "SRAM_V113"}} << "SRAM" << 2 << 0 << false;
        QTest::newRow("SRAM_F") << Names{{0x4000, "SRAM_F_V102"}} << "SRAM" << 2 << 0 << false;
        QTest::newRow("FLASH") << Names{{0x4000, "FLASH_V126"}} << "Flash 64K" << 3 << 7 << false;
        QTest::newRow("FLASH512") << Names{{0x4000, "FLASH512_V131"}} << "Flash 64K" << 3 << 7
                                  << false;
        QTest::newRow("FLASH1M and the clock")
            << Names{{0x4000, "FLASH1M_V103"}, {0x8000, "SIIRTC_V001"}} << "Flash 128K" << 3 << 8
            << true;
        // Detection's precedence: a plain FLASH first, then SRAM_, which replaces it.
        QTest::newRow("FLASH then SRAM")
            << Names{{0x4000, "FLASH_V126"}, {0x8000, "SRAM_V113"}} << "SRAM" << 2 << 0 << false;
    }
    void romNamesAndWhatTheButtonSets()
    {
        QFETCH(Names, names);
        QFETCH(QString, detected);
        QFETCH(int, saveType);
        QFETCH(int, size);
        QFETCH(bool, clock);

        open("AXVE", romWith("AXVE", names));
        QCOMPARE(m_t->ui.messages, QStringList());
        for (const auto &[offset, name] : names)
            verifySays(QString::fromLatin1(name));
        verifySays(QStringLiteral("The settings file has no section for this game. It will give "
                                  "the game %1 with the clock %2, detected from the ROM's names")
                       .arg(detected, clock ? QStringLiteral("on") : QStringLiteral("off")));
        QVERIFY(button()->isEnabled());

        // A size that the button keeps for EEPROM and SRAM.
        fixtures::option(m_t->window, "Option8")->setChecked(true);
        QTest::mouseClick(button(), Qt::LeftButton);
        const QRadioButton *types[] = {
            fixtures::option(m_t->window, "Option1"), fixtures::option(m_t->window, "Option2"),
            fixtures::option(m_t->window, "Option3"), fixtures::option(m_t->window, "Option4"),
            fixtures::option(m_t->window, "Option5")};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(types[i]->isChecked(), i == saveType);
        QCOMPARE(fixtures::option(m_t->window, "Option7")->isChecked(), size == 7);
        QCOMPARE(fixtures::option(m_t->window, "Option8")->isChecked(), size == 8 || size == 0);
        QCOMPARE(fixtures::checkBox(m_t->window, "Check1")->isChecked(), clock);
        // The button changes the controls only.
        QCOMPARE(fixtures::readFile(m_t->work.ini()), QByteArray("[BPRE]\r\nsaveType=3\r\n"));
        QCOMPARE(m_t->ui.messages, QStringList());
    }

    void noNameMeansNoSaveMemoryAndNoButton()
    {
        open("AXVE", romWith("AXVE", {}));
        verifySays(QStringLiteral("It names no save library."));
        verifySays(QStringLiteral("It will give the game no save memory"));
        QVERIFY(!button()->isEnabled());
        verifySays(QStringLiteral("this window has no option for no save memory"));
    }

    // Only aligned names count: the same name one byte further on is not seen.
    void namesOffTheWordsDoNotCount()
    {
        open("AXVE", romWith("AXVE", {{0x4001, "FLASH1M_V103"}}));
        QVERIFY2(!panel().contains(QStringLiteral("FLASH1M_V103")), qPrintable(panel()));
        verifySays(QStringLiteral("It has no save library name at the offsets the emulator reads; "
                                  "one stands at an offset that is not a multiple of 4"));
    }

    // Save type Auto.: the emulator detects, so the clock and the size shown are not used; the
    // panel follows the controls as the user changes them.
    void autoIgnoresTheShownClockAndSize()
    {
        fixtures::writeFile(m_t->work.ini(),
                            "[AXVE]\r\nrtcEnabled=0\r\nflashSize=65536\r\nsaveType=0\r\n");
        open("AXVE", romWith("AXVE", {{0x4000, "FLASH1M_V103"}, {0x8000, "SIIRTC_V001"}}));
        QVERIFY(fixtures::record(m_t->window).hasSection);
        verifySays(QStringLiteral("It will give the game Flash 128K with the clock on, detected "
                                  "from the ROM's names (the detection sets the size and the "
                                  "clock too). It does not apply the section's flashSize and "
                                  "rtcEnabled here (the size and the clock count only with a "
                                  "save type other than 0)."));

        // Flash, chosen explicitly: now 64K and no clock are used.
        fixtures::option(m_t->window, "Option4")->setChecked(true);
        verifySays(QStringLiteral("It will give the game Flash 64K with the clock off, by the "
                                  "section's save type."));
        verifySays(QStringLiteral("the ROM needs Flash 128K, but Flash 64K is shown"));
        verifySays(
            QStringLiteral("the ROM has the clock library SIIRTC_V001, but Real Time Clock is "
                           "clear"));
        QTest::mouseClick(button(), Qt::LeftButton);
        verifySays(QStringLiteral("It will give the game Flash 128K with the clock on, by the "
                                  "section's save type."));
        QVERIFY2(!panel().contains(QStringLiteral("differ from the ROM")), qPrintable(panel()));
    }

    // The panel judges the section a save would write, with the lines the window does not show:
    // "saveType=5" (no save memory) has no option, so a save keeps it, and it still counts.
    void keptLinesCount()
    {
        fixtures::writeFile(m_t->work.ini(), "[AXVE]\r\nrtcEnabled=1\r\nsaveType=5\r\n");
        open("AXVE", romWith("AXVE", {{0x4000, "FLASH1M_V103"}}));
        QVERIFY(fixtures::record(m_t->window).hasSection);
        for (const QRadioButton *type :
             {fixtures::option(m_t->window, "Option1"), fixtures::option(m_t->window, "Option2"),
              fixtures::option(m_t->window, "Option3"), fixtures::option(m_t->window, "Option4"),
              fixtures::option(m_t->window, "Option5")})
            QVERIFY(!type->isChecked());
        verifySays(QStringLiteral("It will give the game no save memory with the clock on, by the "
                                  "section's save type."));
        // A save type shown replaces the kept line.
        fixtures::option(m_t->window, "Option1")->setChecked(true);
        verifySays(QStringLiteral("It will give the game Flash 128K with the clock off, detected "
                                  "from the ROM's names"));
    }

    // A lookup shows the section it found at once: the panel after the window's lookup is the
    // panel a save of the same settings leaves.
    void aLookupShowsTheSectionItFound()
    {
        open("AXVE", romWith("AXVE", {{0x4000, "FLASH1M_V103"}}));
        verifySays(QStringLiteral("no section for this game"));
        fixtures::writeFile(m_t->work.ini(),
                            "[AXVE]\r\nrtcEnabled=0\r\nflashSize=65536\r\nsaveType=3\r\n");
        m_t->window.setchk();
        QVERIFY(fixtures::record(m_t->window).hasSection);
        QVERIFY2(!panel().contains(QStringLiteral("no section")), qPrintable(panel()));
        verifySays(QStringLiteral("It will give the game Flash 64K with the clock off, by the "
                                  "section's save type."));
        const QString lookedUp = panel();
        fixtures::trigger(m_t->window, "mnusave");
        QCOMPARE(panel(), lookedUp);
    }

    // The file has no section for the second game: the controls still show the first one's.
    void saysWhenTheControlsShowThePreviousGame()
    {
        fixtures::writeFile(m_t->work.ini(), "[AXVE]\r\nrtcEnabled=1\r\nflashSize=131072\r\n");
        open("AXVE", romWith("AXVE", {{0x4000, "FLASH1M_V103"}}));
        const QString first = panel();
        open("BPEE", romWith("BPEE", {{0x4000, "FLASH1M_V103"}}));
        QVERIFY(!fixtures::record(m_t->window).hasSection);
        QVERIFY(panel() != first);
        verifySays(QStringLiteral("previous game"));
        // Saving writes a section for this game: the line goes.
        fixtures::trigger(m_t->window, "mnusave");
        QVERIFY(fixtures::record(m_t->window).hasSection);
        QVERIFY2(!panel().contains(QStringLiteral("previous game")), qPrintable(panel()));
    }

    void romInAnArchiveIsScannedBeforeItGoes()
    {
        const QString archive = m_t->work.path(QStringLiteral("game.zip"));
        QVERIFY(fixtures::writeZip(
            archive, {{"game.gba", romWith("AXVE", {{0x4000, "EEPROM_V124"}}), true}}));
        m_t->ui.answer(archive);
        fixtures::trigger(m_t->window, "mnuFileOpen");
        QCOMPARE(m_t->ui.messages, QStringList());
        QCOMPARE(fixtures::caption(m_t->window, "Label2"), QStringLiteral("AXVE"));
        verifySays(QStringLiteral("EEPROM_V124"));
        QVERIFY(button()->isEnabled());
    }

    // A ROM that cannot be read leaves the panel as it was, like the rest of the window.
    void failedOpenLeavesThePanel()
    {
        open("AXVE", romWith("AXVE", {{0x4000, "SRAM_V113"}}));
        const QString before = panel();
        m_t->ui.answer(m_t->work.path(QStringLiteral("missing.gba")));
        fixtures::trigger(m_t->window, "mnuFileOpen");
        QCOMPARE(m_t->ui.messages.size(), 1);
        QCOMPARE(panel(), before);
    }
};

TAMSEL_TEST_MAIN(TestEmulatorPanel)
#include "tst_emulatorpanel.moc"
