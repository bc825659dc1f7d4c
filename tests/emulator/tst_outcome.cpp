// What the emulator gives a game from its section and the ROM's names, and the folder check's
// verdict on it.
#include "emulatorcases.h"

#include "emulator/outcome.h"
#include "emulator/verdict.h"

#include <QtTest>

using namespace tamsel;

// Feeds short section texts and library names to emulatorOutcome, judgeRom and needsDiffer and
// compares the results with tables of expected words. Qt Test runs a slot once for each row of the
// slot with the same name plus _data, so the columns fetched must match those added there by name
// and type. The helpers in emulatorcases turn the row's text into a section and a scan, and the
// slots share no other state. The verdict names are checked by a plain slot that walks the enum
// instead of a table.
class TestOutcome : public QObject {
    Q_OBJECT

private slots:
    // In the section column, "none" stands for no section at all and "" for a section that sets
    // nothing. The words rtc, size and type give its values, and "case" marks lines spelled in
    // other letter case. A type of 0, or no type, leaves the result to detection; types 1 to 5 are
    // taken from the section, whatever the ROM names.
    void appliesSectionOrDetection_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("oldRelease"); // a part of it; "" when there is none

        // Rows hold a part of the message, since the slot looks for it with contains. This part
        // fits sections whose size and clock are absent, or are 65536 and 0.
        const QString oldAuto = "does not read the ROM: it gives Flash 64K or SRAM once the game "
                                "first saves, with the clock off.";
        QTest::newRow("no section, no names") << "none"
                                              << ""
                                              << "no save memory, clock off, detected" << oldAuto;
        QTest::newRow("no section, flash and clock") << "none"
                                                     << "FLASH1M_V103 SIIRTC_V001"
                                                     << "Flash 128K, clock on, detected" << oldAuto;
        // The section asks for clock off and 64K, but under type 0 the ROM's names win and give
        // Flash 128K with the clock on. The old release note still follows the section's own size
        // and clock.
        QTest::newRow("auto: detection overrides clock and size")
            << "rtc=0 size=65536 type=0"
            << "FLASH1M_V103 SIIRTC_V001"
            << "Flash 128K, clock on, detected" << oldAuto;
        // Both sources show in one row: the summary follows SRAM_V113, so SRAM with the clock off,
        // while the old release note takes 128K and clock on from size=131072 and rtc=1.
        QTest::newRow("no save type is automatic")
            << "rtc=1 size=131072"
            << "SRAM_V113"
            << "SRAM, clock off, detected"
            << "it gives Flash 128K or SRAM once the game first saves, with the clock on.";
        QTest::newRow("a section with no valid setting")
            << ""
            << "EEPROM_V124"
            << "EEPROM, clock off, detected" << oldAuto;
        QTest::newRow("explicit flash") << "rtc=1 size=131072 type=3"
                                        << ""
                                        << "Flash 128K, clock on"
                                        << "";
        // With an explicit type, a missing size or clock falls back to 64K and off and is marked
        // "(default)". Detection would have given 128K and clock on, so this row fails if the
        // ROM's names leak in.
        QTest::newRow("explicit flash takes the defaults, not the ROM")
            << "type=3"
            << "FLASH1M_V103 SIIRTC_V001"
            << "Flash 64K (default), clock off (default)"
            << "";
        QTest::newRow("explicit flash 64K") << "rtc=0 size=65536 type=3"
                                            << "FLASH1M_V103"
                                            << "Flash 64K, clock off"
                                            << "";
        QTest::newRow("EEPROM with the clock") << "rtc=1 type=1"
                                               << ""
                                               << "EEPROM, clock on"
                                               << "";
        // The size is accepted but left out of the summary, as it has a meaning for Flash and none
        // for SRAM.
        QTest::newRow("SRAM, size unused") << "rtc=0 size=131072 type=2"
                                           << "FLASH1M_V103"
                                           << "SRAM, clock off"
                                           << "";
        QTest::newRow("EEPROM + Sensor") << "rtc=0 type=4"
                                         << "EEPROM_V124"
                                         << "EEPROM + Sensor, clock off"
                                         << "";
        QTest::newRow("no save memory") << "rtc=1 type=5"
                                        << "SRAM_V113"
                                        << "no save memory, clock on"
                                        << "";
        // An explicit type normally leaves the old release note empty; the letter case alone
        // brings one here.
        QTest::newRow("other letter case, explicit")
            << "rtc=1 size=65536 type=3 case"
            << ""
            << "Flash 64K, clock on"
            << "The old 1.8 release skips the lines here spelled in other letter case.";
        // Both reasons for a note apply, so they are joined in one sentence: the automatic type
        // first, then the skipped lines.
        QTest::newRow("other letter case, automatic")
            << "type=0 case"
            << "SRAM_V113"
            << "SRAM, clock off, detected"
            << "with the clock off, and skips the lines here spelled in other letter case.";
    }
    void appliesSectionOrDetection()
    {
        QFETCH(QString, section);
        QFETCH(QString, names);
        QFETCH(QString, summary);
        QFETCH(QString, oldRelease);
        // The outcome needs the detection alone, while judgeRom below takes the whole scan.
        const EmulatorOutcome outcome =
            emulatorOutcome(emulatorcases::section(section), emulatorcases::scan(names).detection);
        QCOMPARE(QString::fromStdString(outcomeSummary(outcome)), summary);
        QCOMPARE(outcome.noSection, section == QLatin1String("none"));
        // An empty expectation needs an exact comparison, because contains("") is true for any
        // text and would let an unwanted note pass.
        if (oldRelease.isEmpty())
            QCOMPARE(QString::fromStdString(outcome.oldRelease), QString());
        else
            QVERIFY2(QString::fromStdString(outcome.oldRelease).contains(oldRelease),
                     outcome.oldRelease.c_str());
    }

    // The rows fix both the verdict for each case and which one wins when several apply: differing
    // needs first, then a section that disagrees or is ignored, then a missing or ambiguous
    // library.
    void judgesRom_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("names");
        QTest::addColumn<bool>("severalNeeds");
        QTest::addColumn<QString>("verdict");

        // The flag comes last so that most rows can leave it out, but it is streamed third,
        // because values must follow the order of the columns.
        auto row = [](const char *name, const char *section, const char *names, const char *verdict,
                      bool severalNeeds = false) {
            QTest::newRow(name) << section << names << severalNeeds << verdict;
        };
        row("no section, one library", "none", "SRAM_V113", "ok");
        row("no section, nothing named", "none", "", "no_save_library");
        // A clock library says nothing about save memory, so a ROM naming it alone counts as
        // having no save library.
        row("no section, only the clock", "none", "SIIRTC_V001", "no_save_library");
        row("no section, two kinds", "none", "FLASH_V126 EEPROM_V124", "several_save_libraries");
        // Kinds are counted, not names: both libraries here mean Flash 64K, so there is nothing to
        // choose between.
        row("FLASH512 and plain FLASH are one kind", "none", "FLASH_V126 FLASH512_V131", "ok");
        row("two SRAM libraries are one kind", "none", "SRAM_V113 SRAM_F_V102", "ok");
        row("explicit, agrees", "rtc=1 size=131072 type=3", "FLASH1M_V103 SIIRTC_V001", "ok");
        row("explicit flash 64K for FLASH512", "rtc=0 size=65536 type=3", "FLASH512_V131", "ok");
        row("clock cleared", "rtc=0 size=131072 type=3", "FLASH1M_V103 SIIRTC_V001",
            "section_disagrees");
        // A missing clock line counts as off under an explicit type, so it disagrees with
        // SIIRTC_V001 just as rtc=0 does.
        row("clock left out: off by default", "size=131072 type=3", "FLASH1M_V103 SIIRTC_V001",
            "section_disagrees");
        row("size other than the library", "rtc=1 size=65536 type=3", "FLASH1M_V103",
            "section_disagrees");
        // The missing size counts as 65536, while FLASH1M_V103 needs 131072.
        row("size left out: 64K by default", "type=3", "FLASH1M_V103", "section_disagrees");
        row("type other than the library", "rtc=0 type=2", "EEPROM_V124", "section_disagrees");
        // Type 4 is EEPROM with a sensor, so it agrees with an EEPROM library even though the type
        // numbers differ.
        row("sensor on an EEPROM library", "rtc=0 type=4", "EEPROM_V124", "ok");
        // With no library named there is nothing to contradict an explicit type, and the section
        // settles the matter. Type 5 below sets no save memory, so there the missing library is
        // still reported.
        row("explicit type, nothing named", "rtc=0 type=1", "", "ok");
        row("no save memory where a library is named", "rtc=0 type=5", "SRAM_V113",
            "section_disagrees");
        row("no save memory, nothing named", "rtc=0 type=5", "", "no_save_library");
        // The clock check goes one way for explicit types: a clock the ROM needs but lacks is a
        // disagreement, an extra one is not. Under type 0 the same extra clock gives
        // section_ignored, as in the next row, because detection turns it off.
        row("a clock the ROM lacks", "rtc=1 type=1", "EEPROM_V124", "ok");
        row("auto, clock overridden", "rtc=1 size=65536 type=0", "SRAM_V113", "section_ignored");
        row("auto, size overridden", "rtc=0 size=65536 type=0", "FLASH1M_V103", "section_ignored");
        row("auto, no type line, size overridden", "rtc=0 size=131072", "FLASH_V126",
            "section_ignored");
        // Detection gives SRAM, where the size has no effect, so overriding it changes nothing
        // worth a verdict.
        row("auto, size of no use for SRAM", "rtc=0 size=131072 type=0", "SRAM_V113", "ok");
        row("auto, detection matches", "rtc=1 size=131072 type=0", "FLASH1M_V103 SIIRTC_V001",
            "ok");
        row("ignored before no save library", "rtc=1 type=0", "", "section_ignored");
        row("ignored before several", "rtc=1 type=0", "FLASH_V126 EEPROM_V124", "section_ignored");
        // Type 1 matches the second library, but SRAM takes precedence over EEPROM in detection,
        // so the section disagrees with the save memory detected.
        row("disagrees before several", "rtc=0 type=1", "SRAM_V113 EEPROM_V124",
            "section_disagrees");
        // Without the flag this row would be section_disagrees and the next one ok; the flag
        // overrides both.
        row("several needs first", "rtc=0 type=1", "SRAM_V113", "code_several_needs", true);
        row("several needs, no section", "none", "SRAM_V113", "code_several_needs", true);
    }
    void judgesRom()
    {
        QFETCH(QString, section);
        QFETCH(QString, names);
        QFETCH(bool, severalNeeds);
        QFETCH(QString, verdict);
        const Verdict judged =
            judgeRom(emulatorcases::section(section), emulatorcases::scan(names), severalNeeds);
        QCOMPARE(QString::fromUtf8(verdictName(judged)), verdict);
    }

    void namesEachVerdictOnce()
    {
        QStringList names, words;
        // The walk relies on Unreadable being the first value, Ok the last, and no gaps between
        // them. A verdict added in between lengthens the list and fails the comparison below until
        // its name is added.
        for (int v = int(Verdict::Unreadable); v <= int(Verdict::Ok); ++v) {
            names << QString::fromUtf8(verdictName(Verdict(v)));
            words << QString::fromUtf8(verdictWords(Verdict(v)));
        }
        // The order is checked along with the names. The extra parentheses keep the commas in the
        // braces from being read as macro arguments.
        QCOMPARE(names, (QStringList{"unreadable", "code_several_needs", "section_disagrees",
                                     "section_ignored", "no_save_library", "several_save_libraries",
                                     "ok"}));
        // removeDuplicates returns how many entries it took out, so 0 means that no two verdicts
        // share the same words.
        QCOMPARE(words.removeDuplicates(), 0);
    }

    // Needs are compared by save memory and clock, not by library name or version. An empty list
    // or a single ROM has nothing to differ from.
    void tellsWhetherNeedsDiffer_data()
    {
        QTest::addColumn<QStringList>("roms"); // the names of each ROM sharing a code
        QTest::addColumn<bool>("differ");
        QTest::newRow("none") << QStringList{} << false;
        QTest::newRow("one") << QStringList{"SRAM_V113"} << false;
        QTest::newRow("same library, other versions")
            << QStringList{"SRAM_V113", "SRAM_F_V102", "SRAM_V113"} << false;
        QTest::newRow("one with the clock")
            << QStringList{"SRAM_V113", "SRAM_V113 SIIRTC_V001"} << true;
        QTest::newRow("flash sizes") << QStringList{"FLASH_V126", "FLASH1M_V103"} << true;
        // The first two ROMs agree, so comparing just the first pair would miss the difference.
        QTest::newRow("the last differs") << QStringList{"", "", "EEPROM_V124"} << true;
    }
    void tellsWhetherNeedsDiffer()
    {
        QFETCH(QStringList, roms);
        QFETCH(bool, differ);
        std::vector<Detection> detections;
        for (const QString &names : roms)
            detections.push_back(emulatorcases::scan(names).detection);
        QCOMPARE(needsDiffer(detections), differ);
    }
};

QTEST_GUILESS_MAIN(TestOutcome)
#include "tst_outcome.moc"
