// What the program says of mGBA: the override lines of a suggestion, the folder check's verdict,
// whether a save changes mGBA's override (the window asks first), and the panel's lines.
#include "emulator/mgbaoutcome.h"
#include "emulator/mgbapanel.h"
#include "mgbafile/configfile.h"

#include "fixtures.h"

#include <QtTest>

using namespace tamsel;
using namespace tamsel::mgba;
using fixtures::view;

// Checks the verdicts and wording for mGBA by plain function calls, with neither a window nor an
// emulator running. Rows describe a ROM and an override as values or as config.ini text. Two
// helpers build the override and the ROM scan in memory, and the slots compare what comes back
// with exact verdicts or sentences. The metatype declarations let these types be columns of a data
// table; they must stand outside any namespace and ahead of the first addColumn or QFETCH that
// names them.
Q_DECLARE_METATYPE(GameSettings)
Q_DECLARE_METATYPE(OverrideValues)
Q_DECLARE_METATYPE(Detection)
Q_DECLARE_METATYPE(BuildVerdict)

namespace {

// The leading true marks the override as present, which keeps one with neither value apart from
// OverrideValues{}, used below for no override. A nullopt stands for a line that is absent, which
// is judged differently from a line with another value.
OverrideValues override(std::optional<Savetype> type, std::optional<std::uint64_t> bits)
{
    return OverrideValues{true, type, bits};
}

// The detection carries the answer and the kinds list the libraries found. Flash 64K, SRAM and
// None add no kind of their own, so for them only the detection tells what the ROM needs.
RomScan scanNaming(SaveMemory memory, bool clock, bool severalKinds = false)
{
    RomScan scan;
    scan.detection = Detection{memory, clock};
    if (memory == SaveMemory::Flash128K)
        scan.kinds.push_back(LibraryKind::Flash1M);
    if (memory == SaveMemory::Eeprom)
        scan.kinds.push_back(LibraryKind::Eeprom);
    // The extra kind leaves the detection alone: Eeprom with severalKinds gives the kinds Eeprom
    // and Sram, while the detected memory stays Eeprom.
    if (severalKinds)
        scan.kinds.push_back(LibraryKind::Sram);
    if (clock)
        scan.kinds.push_back(LibraryKind::Clock);
    return scan;
}

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row, so
// renaming one of a pair means renaming both.
class MgbaView : public QObject {
    Q_OBJECT

private slots:
    void suggestion_data()
    {
        QTest::addColumn<Detection>("named");
        QTest::addColumn<QString>("lines");
        QTest::newRow("flash 128K and the clock")
            << Detection{SaveMemory::Flash128K, true} << "savetype=FLASH1M hardware=1";
        QTest::newRow("flash 64K") << Detection{SaveMemory::Flash64K, false} << "savetype=FLASH512";
        QTest::newRow("EEPROM") << Detection{SaveMemory::Eeprom, false} << "savetype=EEPROM";
        QTest::newRow("SRAM and the clock")
            << Detection{SaveMemory::Sram, true} << "savetype=SRAM hardware=1";
        // The clock flag is true here on purpose: without a save memory there is no suggestion at
        // all, not a lone hardware=1.
        QTest::newRow("nothing named") << Detection{SaveMemory::None, true} << "";
    }

    void suggestion()
    {
        QFETCH(Detection, named);
        QFETCH(QString, lines);
        QCOMPARE(QString::fromStdString(mgbaSuggestion("ZZZE", named)), lines);
    }

    void verdict_data()
    {
        QTest::addColumn<OverrideValues>("values");
        // Travels as an int because SaveMemory has no metatype declaration above; verdict() casts
        // it back.
        QTest::addColumn<int>("named"); // a SaveMemory
        QTest::addColumn<bool>("clock");
        QTest::addColumn<bool>("several");
        QTest::addColumn<BuildVerdict>("expected");
        const OverrideValues none{};
        using S = Savetype;
        // Streams the cells in the order of the addColumn calls. Qt Test matches cells to columns
        // by position and type, so a new column needs a change in both places. The two bool cells,
        // clock and several, could be swapped without any complaint.
        const auto row = [](const char *name, OverrideValues values, SaveMemory named, bool clock,
                            bool several, BuildVerdict expected) {
            QTest::newRow(name) << values << int(named) << clock << several << expected;
        };
        row("FLASH1M and the clock for a FLASH1M_ and SIIRTC_V ROM", override(S::Flash1M, 1),
            SaveMemory::Flash128K, true, false, BuildVerdict::Ok);
        row("no override for a flash 64K ROM", none, SaveMemory::Flash64K, false, false,
            BuildVerdict::Ok);
        row("SRAM for a FLASH1M_ ROM", override(S::Sram, std::nullopt), SaveMemory::Flash128K,
            false, false, BuildVerdict::SectionDisagrees);
        row("FLASH512 for a FLASH1M_ ROM", override(S::Flash512, std::nullopt),
            SaveMemory::Flash128K, false, false, BuildVerdict::SectionDisagrees);
        // 2 has the lowest bit clear, and that bit is the clock. The line is there and says no
        // clock, so it contradicts the ROM; with no hardware line at all, as in a later row, the
        // verdict is SectionIgnored instead.
        row("a hardware line without the clock for a SIIRTC_V ROM", override(S::Sram, 2),
            SaveMemory::Sram, true, false, BuildVerdict::SectionDisagrees);
        row("no override for a FLASH1M_ ROM: flash 64K", none, SaveMemory::Flash128K, false, false,
            BuildVerdict::SectionIgnored);
        // The clock bit alone does not satisfy the ROM: with no savetype the flash 128K it needs
        // is still not given.
        row("an override without a savetype for a FLASH1M_ ROM", override(std::nullopt, 1),
            SaveMemory::Flash128K, true, false, BuildVerdict::SectionIgnored);
        row("no hardware line for a SIIRTC_V ROM: no clock", override(S::Sram, std::nullopt),
            SaveMemory::Sram, true, false, BuildVerdict::SectionIgnored);
        // 16 leaves the clock bit clear, which suits a ROM without the clock, and the other
        // hardware bits do not count against the override.
        row("EEPROM with the tilt bit for an EEPROM ROM", override(S::Eeprom, 16),
            SaveMemory::Eeprom, false, false, BuildVerdict::Ok);
        row("EEPROM512 for an EEPROM ROM", override(S::Eeprom512, std::nullopt), SaveMemory::Eeprom,
            false, false, BuildVerdict::Ok);
        row("no save library, no override", none, SaveMemory::None, false, false,
            BuildVerdict::NoLibraryName);
        row("no save library, NONE", override(S::None, std::nullopt), SaveMemory::None, false,
            false, BuildVerdict::NoLibraryName);
        // Unlike NONE in the row before, a real savetype is accepted here, as the ROM names
        // nothing that could contradict it.
        row("no save library, SRAM set", override(S::Sram, std::nullopt), SaveMemory::None, false,
            false, BuildVerdict::Ok);
        // Several libraries are a note of the check, as for the emulator builds, not a verdict.
        row("several save libraries, the override serves the detected one",
            override(S::Eeprom, std::nullopt), SaveMemory::Eeprom, false, true, BuildVerdict::Ok);
    }

    void verdict()
    {
        QFETCH(OverrideValues, values);
        QFETCH(int, named);
        QFETCH(bool, clock);
        QFETCH(bool, several);
        QFETCH(BuildVerdict, expected);
        const RomScan scan = scanNaming(SaveMemory(named), clock, several);
        QCOMPARE(judgeMgba(values, scan, "ZZZE", false), expected);
        // The last argument outranks the rest: each row is judged again with it set, and even
        // those that were Ok must give CodeWithSeveralNeeds.
        QCOMPARE(judgeMgba(values, scan, "ZZZE", true), BuildVerdict::CodeWithSeveralNeeds);
    }

    void saveChanges_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<GameSettings>("shown");
        QTest::addColumn<bool>("changes");
        const GameSettings flashClock{true, FlashSize::K128, SaveType::Flash};
        QTest::newRow("no override: nothing to lose")
            << QByteArray("[ports.qt]\nx=1\n") << flashClock << false;
        // Values are compared, not text: the case of flash1m, the hexadecimal 0x1 and the
        // unrelated idleLoop key make no difference.
        QTest::newRow("the same in other words")
            << QByteArray("[override.ZZZE]\nsavetype=flash1m\nhardware=0x1\nidleLoop=5\n")
            << flashClock << false;
        QTest::newRow("another save memory")
            << QByteArray("[override.ZZZE]\nsavetype=SRAM\nhardware=1\n") << flashClock << true;
        // 3 is 1 + 2, so the override has the clock on beside another bit; showing the clock off
        // is therefore a change.
        QTest::newRow("the clock cleared")
            << QByteArray("[override.ZZZE]\nsavetype=FLASH1M\nhardware=3\n")
            << GameSettings{false, FlashSize::K128, SaveType::Flash} << true;
        QTest::newRow("a savetype dropped for Auto.")
            << QByteArray("[override.ZZZE]\nsavetype=FLASH1M\n")
            << GameSettings{false, FlashSize::K128, SaveType::Auto} << true;
        // Adding counts as a change as much as removing, as long as the game already has an
        // override.
        QTest::newRow("a clock added where the override had none")
            << QByteArray("[override.ZZZE]\nsavetype=FLASH1M\n") << flashClock << true;
    }

    void saveChanges()
    {
        QFETCH(QByteArray, config);
        QFETCH(GameSettings, shown);
        QFETCH(bool, changes);
        QCOMPARE(saveChangesOverride(view(config), "ZZZE", shown), changes);
    }

    // One emulator outcome, flash 128K with the clock, is held against three overrides in turn: an
    // equal one, none, and a smaller one.
    void panel()
    {
        BuildOutcome flashClock;
        flashClock.typeFrom = BuildOutcome::TypeFrom::Section;
        flashClock.saveMemory = SaveMemory::Flash128K;
        flashClock.realTimeClock = true;
        const RomScan rom = scanNaming(SaveMemory::Flash128K, true);

        // The override written: flash 128K and the clock, a save file VBA-M destroys.
        MgbaPanelText text = mgbaPanelText(override(Savetype::Flash1M, 1), rom, "ZZZE", flashClock);
        QVERIFY2(text.mgba.find("Flash 128K and the clock, from its override") != std::string::npos,
                 text.mgba.c_str());
        // 128K is 131072 bytes, and the clock adds 16: 131088.
        QVERIFY(text.mgba.find("131088 bytes") != std::string::npos);
        QVERIFY(text.mgba.find("do not read such a file") != std::string::npos);
        QVERIFY(text.mgba.ends_with("Where mGBA has an entry of its own for the game, that "
                                    "comes first."));
        QVERIFY(text.disagreement.empty());

        // No override: mGBA's first use, half of the flash, no clock; no disagreement to tell
        // where mGBA's file says nothing.
        text = mgbaPanelText(OverrideValues{}, rom, "ZZZE", flashClock);
        QVERIFY2(text.mgba.find("config.ini has no override") != std::string::npos,
                 text.mgba.c_str());
        QVERIFY(text.mgba.find("half of its flash") != std::string::npos);
        QVERIFY(text.mgba.find("SIIRTC_V") != std::string::npos);
        // Without an override no size is promised for the save file.
        QVERIFY(text.mgba.find("save file will be") == std::string::npos);
        QVERIFY(text.disagreement.empty());

        // An override that gives less than the settings file's section.
        text = mgbaPanelText(override(Savetype::Flash512, std::nullopt), rom, "ZZZE", flashClock);
        QCOMPARE(text.disagreement,
                 std::string("mGBA's override and the settings file differ: mGBA gives Flash "
                             "64K, clock off, the emulator Flash 128K, clock on."));
        // 64 x 1024 = 65536, with no 16 bytes for the clock since this override has no hardware
        // line. The full stop in the search text makes sure that the sentence ends at the size.
        QVERIFY(text.mgba.find("65536 bytes.") != std::string::npos);
    }

    // mGBA's block with its file where it is said to be, missing there, and with no file at all
    // (Windows, where none is at mGBA's usual place): the line says which, and the action asks
    // for the file first where there is none.
    void blockWithoutMgbasFile_data()
    {
        QTest::addColumn<QString>("configPath");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("nowLine");
        QTest::addColumn<QString>("action");
        // A QString rather than a literal, so that the rows can append it with +. Adjacent
        // literals are joined before that, and + binds tighter than <<, so each sum arrives as one
        // cell.
        const QString gives =
            " gives the game what the game first uses (Flash 64K for any flash) without the clock.";
        QTest::newRow("there, no override")
            << "/cfg/mgba/config.ini" << true
            << "Now: /cfg/mgba/config.ini has no override for the game, so mGBA" + gives
            << "Turn on File > Save for mGBA Too; then press \"Use the ROM's settings\" and "
               "choose File > Save.";
        QTest::newRow("not there yet")
            << "/cfg/mgba/config.ini" << false
            << "Now: there is no /cfg/mgba/config.ini yet, so mGBA" + gives
            << "Turn on File > Save for mGBA Too; then press \"Use the ROM's settings\" and "
               "choose File > Save.";
        // An empty path means that no file is known, and the action then starts with choosing one
        // instead of turning on the menu item.
        QTest::newRow("none known") << "" << false
                                    << "Now: mGBA's config.ini is not chosen and none was found "
                                       "where mGBA is said to keep it; without an override of "
                                       "its own, mGBA"
                                           + gives
                                    << "Choose mGBA's config.ini with File > mGBA's File; then "
                                       "press \"Use the ROM's settings\" and choose File > Save.";
    }
    void blockWithoutMgbasFile()
    {
        QFETCH(QString, configPath);
        QFETCH(bool, exists);
        QFETCH(QString, nowLine);
        QFETCH(QString, action);
        const RomScan rom = scanNaming(SaveMemory::Flash128K, true);
        MgbaBlockInput input;
        // The input holds only a pointer to the scan, so rom has to outlive the call to mgbaBlock.
        // No override values are set, which is why each row's line speaks of a game without one.
        input.scan = &rom;
        input.gameCode = "ZZZE";
        input.configPath = configPath.toStdString();
        input.configExists = exists;
        input.canUseRom = true;
        const MgbaBlock block = mgbaBlock(input);
        QCOMPARE(QString::fromStdString(block.action), action);
        QStringList details;
        for (const std::string &line : block.details)
            details << QString::fromStdString(line);
        QVERIFY2(details.contains(nowLine), qPrintable(details.join('\n')));
        // "Save for mGBA Too is off" only where there is a file to turn it on for.
        QCOMPARE(details.filter("Save for mGBA Too is off").isEmpty(), configPath.isEmpty());
    }
};

// Runs on a QCoreApplication, so no display is needed; a test here that creates a widget would
// need another main macro.
QTEST_GUILESS_MAIN(MgbaView)
#include "tst_mgbapanel.moc"
