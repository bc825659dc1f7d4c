// The panel's lines for what the ROM holds and where the settings shown differ from it; and the
// settings behind "Use the ROM's settings", which the build after 2.2.3 applies as they stand.
#include "emulatorcases.h"

#include "emulator/buildpanel.h"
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
    // Skipping empty parts makes "" an empty list, so nothing is selected. The lookups below match
    // whole words, in any order.
    const QStringList items = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    shown.realTimeClock = items.contains(QLatin1String("rtc"));
    shown.flashSize = items.contains(QLatin1String("64K"))    ? FlashSize::K64
                      : items.contains(QLatin1String("128K")) ? FlashSize::K128
                                                              : FlashSize::None;
    // The position in this list is cast to SaveType, so the order must follow the enum's values
    // from Auto at 0 to Sensor at 4. The same holds for the list in describedSettings.
    const QStringList types{"Auto", "EEPROM", "SRAM", "Flash", "Sensor"};
    for (int i = 0; i < types.size(); ++i)
        if (items.contains(types[i]))
            shown.saveType = SaveType(i);
    return shown;
}

// The reverse of shownSettings, with a fixed word order of clock, size and type. Expected texts
// must use that order: clock on, K128 and Flash give "rtc 128K Flash".
QString describedSettings(const GameSettings &settings)
{
    QStringList items;
    if (settings.realTimeClock)
        items << "rtc";
    if (settings.flashSize != FlashSize::None)
        items << (settings.flashSize == FlashSize::K64 ? "64K" : "128K");
    const QStringList types{"Auto", "EEPROM", "SRAM", "Flash", "Sensor"};
    // None has no word in the list, so it must be ruled out before the value is used as an index.
    if (settings.saveType != SaveType::None)
        items << types[int(settings.saveType)];
    return items.join(QLatin1Char(' '));
}

// The panel of `build` for a ROM naming `names`, with no section and `shown` on the controls.
BuildPanelText panelOf(const char *build, const RomScan &scan, const GameSettings &shown)
{
    // The input keeps a pointer to the scan, which must outlive the buildPanelText call. A
    // temporary scan passed by a caller does, as it lasts until the caller's whole expression
    // ends.
    BuildPanelInput input;
    input.build = findBuild(build);
    input.scan = &scan;
    input.shown = shown;
    return buildPanelText(input);
}

} // namespace

// Each slot builds a scan from library names and compares one part of the result: the ROM line,
// the disagreement line or the recommended settings. The last slot ties them together by saving a
// recommendation, reading it back and checking that the panel then sees no difference.
class TestPanel : public QObject {
    Q_OBJECT

private slots:
    void listsManyNamesBriefly()
    {
        QString names;
        // The trailing space separates the repeats and also the names appended after the loop.
        for (int i = 0; i < 50; ++i)
            names += QStringLiteral("SRAM_V113 ");
        const BuildPanelText text =
            panelOf("vbam-next", emulatorcases::scan(names + "SIIRTC_V001 SRAM_F_V102"),
                    shownSettings("SRAM"));
        // The 52 names found shrink to three: repeats are listed once, in the order first met, so
        // the two names after the fifty repeats must still appear.
        QCOMPARE(QString::fromStdString(text.rom),
                 QStringLiteral("The ROM holds SRAM_V113 (SRAM), SIIRTC_V001 (real-time clock) "
                                "and SRAM_F_V102 (SRAM)."));
        QString many;
        for (int i = 0; i < 70; ++i)
            many += QStringLiteral("EEPROM_V124 ");
        // Seventy repeats go past what is listed in full, so "and more" appears although a single
        // distinct name was met.
        QCOMPARE(QString::fromStdString(
                     panelOf("vbam-next", emulatorcases::scan(many), shownSettings("EEPROM")).rom),
                 QStringLiteral("The ROM holds EEPROM_V124 (EEPROM) and more."));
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
        // The size differs too, 64K against 128K, but the wrong type alone is named, as a flash
        // size means nothing under SRAM.
        QTest::newRow("flash type beats the size")
            << "FLASH1M_V103"
            << "64K SRAM"
            << "the ROM needs Flash 128K, but save type SRAM is shown";
        QTest::newRow("size under Flash") << "FLASH_V126"
                                          << "128K Flash"
                                          << "the ROM needs Flash 64K, but Flash 128K is shown";
        // Auto fits any type, yet the size shown is still compared when the ROM needs Flash.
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
            << "the ROM has the clock library SIIRTC_V001, but Real Time Clock is clear";
        // The clock library tells nothing about the save type, so the EEPROM shown is not called a
        // difference.
        QTest::newRow("clock, nothing else named")
            << "SIIRTC_V001"
            << "EEPROM"
            << "the ROM has the clock library SIIRTC_V001, but Real Time Clock is clear";
        // As in the verdicts, an extra clock is accepted; a missing one is reported.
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
        const BuildPanelText text =
            panelOf("vbam-next", emulatorcases::scan(names), shownSettings(shown));
        // An empty difference expects an empty line, not the opening words with nothing after
        // them.
        const QString expected =
            difference.isEmpty() ? QString()
                                 : "The settings shown differ from the ROM: " + difference + ".";
        QCOMPARE(QString::fromStdString(text.disagreement), expected);
    }

    // A recommendation changes the flash size when the ROM needs Flash and otherwise keeps the
    // size already shown, or none. Without a save library there is nothing to recommend.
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
        // SRAM wins although EEPROM is named first, so precedence decides here and not the order
        // in the ROM.
        QTest::newRow("several: precedence, SRAM over EEPROM") << "EEPROM_V124 SRAM_V113"
                                                               << "64K"
                                                               << "64K SRAM";
        // A Flash library met first is kept when EEPROM follows, and its 128K replaces the 64K
        // shown.
        QTest::newRow("several: the first flash stays") << "FLASH1M_V103 EEPROM_V124"
                                                        << "64K"
                                                        << "128K Flash";
        QTest::newRow("nothing named") << ""
                                       << "64K"
                                       << "none";
        // The clock alone does not say which save type to set, so the button stays off.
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
        // Of the current settings just the flash size is passed, so a save type or clock already
        // shown cannot affect the result.
        const RomRecommendation recommendation =
            romRecommendation(scan.detection, shownSettings(current).flashSize);
        // With no settings there must be a reason to show instead. The return is needed because
        // the steps below dereference the settings.
        if (settings == QLatin1String("none")) {
            QVERIFY(!recommendation.settings);
            QVERIFY(!recommendation.unavailable.empty());
            return;
        }
        // QVERIFY leaves the slot when it fails, so the dereferences below run with settings
        // present.
        QVERIFY(recommendation.settings);
        QCOMPARE(describedSettings(*recommendation.settings), settings);
        QVERIFY(recommendation.unavailable.empty());
        // What the button sets, once saved, makes the build after 2.2.3 give what the ROM needs
        // by the section, not by its detection.
        std::string written;
        // The composed lines carry no line ending of their own, so one is added to each to form a
        // text that readSection can parse.
        for (const std::string &line : composeSection("ABCD", *recommendation.settings))
            written += line + "\n";
        // Reading back under the same code makes this a round trip: a value that is written but
        // not understood would be lost here and show in the outcome.
        const SectionValues saved = readSection(written, "ABCD").values;
        const BuildOutcome outcome =
            buildOutcome(*findBuild("vbam-next"), scan, saved, BuildSurroundings{});
        // Detection could give the same memory and clock by itself and hide a section that was not
        // applied, so the source of the type is checked before the values.
        QCOMPARE(outcome.typeFrom, BuildOutcome::TypeFrom::Section);
        QCOMPARE(outcome.saveMemory, scan.detection.saveMemory);
        QCOMPARE(outcome.realTimeClock, scan.detection.realTimeClock);
        // Showing the recommended settings must clear the disagreement, or the panel would still
        // complain after its own button was used.
        QCOMPARE(QString::fromStdString(
                     panelOf("vbam-next", scan, *recommendation.settings).disagreement),
                 QString());
    }
};

QTEST_GUILESS_MAIN(TestPanel)
#include "tst_panel.moc"
