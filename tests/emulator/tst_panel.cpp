// The panel's lines for what the ROM holds, what the emulator will do and where the settings
// shown differ; and the settings behind "Use the ROM's settings".
#include "emulatorcases.h"

#include "emulator/outcome.h"
#include "emulator/panel.h"
#include "emulator/recommendation.h"
#include "settingsfile/reading.h"

#include <QtTest>

using namespace tamsel;

namespace {

// Space-separated: "rtc", "64K" or "128K", and a save type "Auto", "EEPROM", "SRAM", "Flash"
// or "Sensor"; a size or type left out is none selected.
GameSettings shownSettings(const QString &text)
{
    GameSettings shown;
    const QStringList items = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    shown.realTimeClock = items.contains(QLatin1String("rtc"));
    shown.flashSize = items.contains(QLatin1String("64K"))    ? FlashSize::K64
                      : items.contains(QLatin1String("128K")) ? FlashSize::K128
                                                              : FlashSize::None;
    const QStringList types{"Auto", "EEPROM", "SRAM", "Flash", "Sensor"};
    for (int i = 0; i < types.size(); ++i)
        if (items.contains(types[i]))
            shown.saveType = SaveType(i);
    return shown;
}

QString describedSettings(const GameSettings &settings)
{
    QStringList items;
    if (settings.realTimeClock)
        items << "rtc";
    if (settings.flashSize != FlashSize::None)
        items << (settings.flashSize == FlashSize::K64 ? "64K" : "128K");
    const QStringList types{"Auto", "EEPROM", "SRAM", "Flash", "Sensor"};
    if (settings.saveType != SaveType::None)
        items << types[int(settings.saveType)];
    return items.join(QLatin1Char(' '));
}

QStringList linesOf(const PanelText &text)
{
    QStringList lines;
    for (const std::string &line : text.lines())
        lines << QString::fromStdString(line);
    return lines;
}

} // namespace

class TestPanel : public QObject {
    Q_OBJECT

private slots:
    // Whole panels for the cases a player meets.
    void showsWhatTheEmulatorWillDo_data()
    {
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("previousGame");
        QTest::addColumn<QStringList>("lines");

        const QString oldAuto = " The old 1.8 release does not read the ROM: it gives Flash 64K "
                                "or SRAM once the game first saves, with the clock off.";
        QTest::newRow("auto with a flash 128K and clock ROM, 64K and no clock shown")
            << "FLASH1M_V103 SIIRTC_V001"
            << "rtc=0 size=65536 type=0"
            << "64K Auto" << false
            << QStringList{
                   "The ROM names FLASH1M_V103 (Flash 128K) and SIIRTC_V001 (real-time clock).",
                   "Save type Auto.: the emulator detects Flash 128K and the clock on from the "
                   "ROM; the size and clock shown here are not used."
                       + oldAuto,
                   "The settings shown differ from the ROM: the ROM needs Flash 128K, but Flash "
                   "64K is shown; the ROM has the clock library SIIRTC_V, but Real Time Clock is "
                   "clear."};
        QTest::newRow("explicit, as the ROM needs")
            << "FLASH1M_V103 SIIRTC_V001"
            << "rtc=1 size=131072 type=3"
            << "rtc 128K Flash" << false
            << QStringList{
                   "The ROM names FLASH1M_V103 (Flash 128K) and SIIRTC_V001 (real-time clock).",
                   "The emulator will use Flash 128K with the clock on."};
        QTest::newRow("no section, the previous game's settings shown")
            << "SRAM_V113"
            << "none"
            << "rtc 128K Flash" << true
            << QStringList{"The ROM names SRAM_V113 (SRAM).",
                           "With no section for this game, the emulator detects from the ROM: "
                           "SRAM, clock off."
                               + oldAuto,
                           "The settings shown differ from the ROM: the ROM needs SRAM, but save "
                           "type Flash is shown.",
                           "The settings file has no section for this game; the settings shown "
                           "are still those of the previous game."};
        QTest::newRow("nothing named")
            << ""
            << "none"
            << "64K Auto" << false
            << QStringList{"In the ROM: no save library name found. When it detects the save "
                           "type, the emulator gives this game no save memory.",
                           "With no section for this game, the emulator detects from the ROM: no "
                           "save memory, clock off."
                               + oldAuto,
                           "\"Use the ROM's settings\" is off: the ROM names no save library, "
                           "and this window has no option for no save memory."};
        QTest::newRow("only the clock named, SRAM set")
            << "SIIRTC_V001"
            << "rtc=1 size=131072 type=2"
            << "rtc 128K SRAM" << false
            << QStringList{"The ROM names SIIRTC_V001 (real-time clock); no save library name "
                           "found. When it detects the save type, the emulator gives this game "
                           "no save memory.",
                           "The emulator will use SRAM with the clock on. The size shown is not "
                           "used: it counts for Flash only.",
                           "\"Use the ROM's settings\" is off: the ROM names no save library, "
                           "and this window has no option for no save memory."};
        QTest::newRow("several libraries, names listed once")
            << "FLASH_V126 EEPROM_V124 EEPROM_V124"
            << "rtc=0 size=131072 type=1"
            << "128K EEPROM" << false
            << QStringList{"The ROM names FLASH_V126 (Flash 64K) and EEPROM_V124 (EEPROM). It "
                           "names more than one save library; the emulator takes EEPROM.",
                           "The emulator will use EEPROM with the clock off. The size shown is "
                           "not used: it counts for Flash only."};
        QTest::newRow("explicit flash with the clock and size left out, other letter case")
            << "FLASH512_V131"
            << "type=3 case"
            << "64K Flash" << false
            << QStringList{"The ROM names FLASH512_V131 (Flash 64K).",
                           "The emulator will use Flash 64K with the clock off. The clock is off "
                           "by the emulator's default, as the section has no clock setting; the "
                           "size is Flash 64K by the emulator's default, as the section has no "
                           "size setting. The old 1.8 release skips the lines here spelled in "
                           "other letter case."};
        QTest::newRow("no save type chosen")
            << "FLASH512_V131"
            << "rtc=0 size=131072"
            << "" << false
            << QStringList{"The ROM names FLASH512_V131 (Flash 64K).",
                           "No save type set: the emulator detects Flash 64K and the clock off "
                           "from the ROM; the size and clock shown here are not used. The old "
                           "1.8 release does not read the ROM: it gives Flash 128K or SRAM once "
                           "the game first saves, with the clock off.",
                           "The settings shown differ from the ROM: the ROM needs Flash 64K, but "
                           "no size is chosen."};
        QTest::newRow("sensor on an EEPROM game, clock the ROM lacks")
            << "EEPROM_V124"
            << "rtc=1 size=65536 type=4"
            << "rtc 64K Sensor" << false
            << QStringList{"The ROM names EEPROM_V124 (EEPROM).",
                           "The emulator will use EEPROM + Sensor with the clock on. The size "
                           "shown is not used: it counts for Flash only."};
    }
    void showsWhatTheEmulatorWillDo()
    {
        QFETCH(QString, names);
        QFETCH(QString, section);
        QFETCH(QString, shown);
        QFETCH(bool, previousGame);
        QFETCH(QStringList, lines);
        const PanelText text =
            panelText(emulatorcases::scan(names), emulatorcases::section(section),
                      shownSettings(shown), previousGame);
        QCOMPARE(linesOf(text), lines);
    }

    void listsManyNamesBriefly()
    {
        QString names;
        for (int i = 0; i < 50; ++i)
            names += QStringLiteral("SRAM_V113 ");
        const PanelText text = panelText(emulatorcases::scan(names + "SIIRTC_V001 SRAM_F_V102"),
                                         std::nullopt, shownSettings("SRAM"), false);
        QCOMPARE(QString::fromStdString(text.rom),
                 QStringLiteral("The ROM names SRAM_V113 (SRAM), SIIRTC_V001 (real-time clock) "
                                "and SRAM_F_V102 (SRAM)."));
        QString many;
        for (int i = 0; i < 70; ++i)
            many += QStringLiteral("EEPROM_V124 ");
        QCOMPARE(QString::fromStdString(panelText(emulatorcases::scan(many), std::nullopt,
                                                  shownSettings("EEPROM"), false)
                                            .rom),
                 QStringLiteral("The ROM names EEPROM_V124 (EEPROM) and more."));
    }

    // The differences named, one case each.
    void namesEachDifference_data()
    {
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("difference"); // "" when they agree
        QTest::newRow("type") << "SRAM_V113"
                              << "EEPROM"
                              << "the ROM needs SRAM, but save type EEPROM is shown";
        QTest::newRow("flash type beats the size")
            << "FLASH1M_V103"
            << "64K SRAM"
            << "the ROM needs Flash 128K, but save type SRAM is shown";
        QTest::newRow("size under Flash") << "FLASH_V126"
                                          << "128K Flash"
                                          << "the ROM needs Flash 64K, but Flash 128K is shown";
        QTest::newRow("size under Auto") << "FLASH1M_V103"
                                         << "64K Auto"
                                         << "the ROM needs Flash 128K, but Flash 64K is shown";
        QTest::newRow("size of no use for EEPROM") << "EEPROM_V124"
                                                   << "128K EEPROM"
                                                   << "";
        QTest::newRow("sensor fits EEPROM") << "EEPROM_V124"
                                            << "Sensor"
                                            << "";
        QTest::newRow("Auto fits any type") << "SRAM_V113"
                                            << "Auto"
                                            << "";
        QTest::newRow("clock")
            << "SIIRTC_V001 SRAM_V113"
            << "SRAM"
            << "the ROM has the clock library SIIRTC_V, but Real Time Clock is clear";
        QTest::newRow("clock, nothing else named")
            << "SIIRTC_V001"
            << "EEPROM"
            << "the ROM has the clock library SIIRTC_V, but Real Time Clock is clear";
        QTest::newRow("a clock the ROM lacks is no difference") << "SRAM_V113"
                                                                << "rtc SRAM"
                                                                << "";
        QTest::newRow("nothing named, nothing to differ from") << ""
                                                               << "rtc 128K Flash"
                                                               << "";
    }
    void namesEachDifference()
    {
        QFETCH(QString, names);
        QFETCH(QString, shown);
        QFETCH(QString, difference);
        const PanelText text =
            panelText(emulatorcases::scan(names), std::nullopt, shownSettings(shown), false);
        const QString expected =
            difference.isEmpty() ? QString()
                                 : "The settings shown differ from the ROM: " + difference + ".";
        QCOMPARE(QString::fromStdString(text.disagreement), expected);
    }

    void recommendsTheRomsSettings_data()
    {
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("current");  // the size shown now
        QTest::addColumn<QString>("settings"); // "none" when the button is off

        QTest::newRow("EEPROM keeps the size") << "EEPROM_V124"
                                               << "128K"
                                               << "128K EEPROM";
        QTest::newRow("EEPROM, no size chosen") << "EEPROM_V124"
                                                << ""
                                                << "EEPROM";
        QTest::newRow("SRAM keeps the size") << "SRAM_F_V102"
                                             << "64K"
                                             << "64K SRAM";
        QTest::newRow("plain FLASH is 64K") << "FLASH_V126"
                                            << "128K"
                                            << "64K Flash";
        QTest::newRow("FLASH512 is 64K") << "FLASH512_V131"
                                         << ""
                                         << "64K Flash";
        QTest::newRow("FLASH1M is 128K, with the clock") << "SIIRTC_V001 FLASH1M_V103"
                                                         << "64K"
                                                         << "rtc 128K Flash";
        QTest::newRow("several: precedence, SRAM over EEPROM") << "EEPROM_V124 SRAM_V113"
                                                               << "64K"
                                                               << "64K SRAM";
        QTest::newRow("several: the first flash stays") << "FLASH1M_V103 EEPROM_V124"
                                                        << "64K"
                                                        << "128K Flash";
        QTest::newRow("nothing named") << ""
                                       << "64K"
                                       << "none";
        QTest::newRow("only the clock") << "SIIRTC_V001"
                                        << "64K"
                                        << "none";
    }
    void recommendsTheRomsSettings()
    {
        QFETCH(QString, names);
        QFETCH(QString, current);
        QFETCH(QString, settings);
        const RomScan scan = emulatorcases::scan(names);
        const RomRecommendation recommendation =
            romRecommendation(scan.detection, shownSettings(current).flashSize);
        if (settings == QLatin1String("none")) {
            QVERIFY(!recommendation.settings);
            QVERIFY(!recommendation.unavailable.empty());
            return;
        }
        QVERIFY(recommendation.settings);
        QCOMPARE(describedSettings(*recommendation.settings), settings);
        QVERIFY(recommendation.unavailable.empty());
        // What the button sets, once saved, makes the emulator give what the ROM needs, and
        // its detection has nothing to override.
        std::string written;
        for (const std::string &line : composeSection("ABCD", *recommendation.settings))
            written += line + "\n";
        const SectionValues saved = readSection(written, "ABCD").values;
        const EmulatorOutcome outcome = emulatorOutcome(saved, scan.detection);
        QVERIFY(!outcome.detected);
        QCOMPARE(outcome.saveMemory, scan.detection.saveMemory);
        QCOMPARE(outcome.realTimeClock, scan.detection.realTimeClock);
        QCOMPARE(QString::fromStdString(
                     panelText(scan, saved, *recommendation.settings, false).disagreement),
                 QString());
    }
};

QTEST_GUILESS_MAIN(TestPanel)
#include "tst_panel.moc"
