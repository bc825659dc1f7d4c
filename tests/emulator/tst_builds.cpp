// Each emulator build as a row of rules, and the one outcome function over them, against what
// each build was measured to do with the flash-writing ROM: every measured case a row here, the
// measured save file the expected outcome. Rules read from the source and not run are marked so
// in the outcome, and the rows that rest on them say so.
#include "emulatorcases.h"
#include "flashwriter.h"
#include "testenvironment.h"

#include "emulator/buildoutcome.h"
#include "emulator/builds.h"
#include "settingsfile/lookup.h"
#include "settingsfile/save.h"
#include "settingsfile/settingsfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <set>

using namespace tamsel;

namespace {

// One measured run: the inputs set up for the emulator and the result seen.
// givesWhatItWasMeasuredToGive turns a row into a ROM scan, a section reading and surroundings,
// then compares the outcome. Rows are aggregate-initialised by position, so the order of the
// members matters, and a row has to spell out saveFileBytes and ownOptions even when they are
// unset, because expected follows them and has no default.
struct MeasuredCase {
    // The short name given to findBuild. A name no build has fails the row at once, so a
    // misspelling cannot pass unnoticed.
    const char *build;
    const char *name;
    QByteArray file;                      // the settings file; the game is ZZZE
    // Zero stands for an empty file that is present, as the test takes any value from 0 up to be a
    // file's size.
    std::int64_t saveFileBytes = -1;      // beside the ROM (or in ~/.vba) before the run; -1: none
    // Left empty, the surroundings keep their default options and are not marked as having them
    // from a file.
    std::optional<OwnOptions> ownOptions; // a vbam.ini beside the settings file
    // The clock is compared only when this text contains the word "clock". "Flash 64K" alone
    // therefore says nothing about the clock, while "Flash 64K, clock off" requires it to be off.
    const char *expected;                 // the save memory, and ", clock on/off" where seen
    // Compared for equality with the outcome's restsOnSource, so the row fails both when a mark is
    // missing and when an outcome is marked that was measured.
    bool readFromSource = false;
    // The names the ROM holds from 0x1000 on, its title "SAVE WRITER"; none: the ROM of the
    // tables above, titled "FLASH WRITER" (1.8's naming the flash it writes).
    const char *names = nullptr;
};

// The prefix takes in "vba-1.8-windows" as well as "vba-1.8". The answer has an effect only for
// rows without names of their own, since a row with names gets its ROM from scanOf instead.
bool namesItsFlash(const MeasuredCase &c)
{
    return QByteArray(c.build).startsWith("vba-1.8");
}

// An empty settings file, which holds no section for any game.
const QByteArray none;
// 1.8 does not read the ROM: it gives what the game first uses. The flash-writing ROM then names
// the library it behaves as, so that Tamsel, which knows a game by its names, knows it too.
const QList<fixtures::PlacedName> writesFlash = {{"FLASH512_V131", 0x1000}};
// Asks for flash with 131072 bytes, 128 * 1024. The builds disagree on it: the rows below give
// Flash 64K for vbam-2.2 and Flash 128K for the others when no save file is there.
const QByteArray flash128 = "[ZZZE]\r\nsaveType=3\r\nflashSize=131072\r\n";

// README tables: the section cases for wx 2.2.3, wx after 2.2.3 and SDL (both releases gave the
// same), the save files there before, the wx build's own options, and VisualBoyAdvance 1.8.
const MeasuredCase measuredCases[] = {
    {"vbam-2.2", "none", none, -1, {}, "Flash 64K"},
    {"vbam-next", "none", none, -1, {}, "Flash 64K"},
    {"vbam-sdl", "none", none, -1, {}, "Flash 64K"},
    {"vba-1.8", "none", none, -1, {}, "Flash 64K"},
    {"vbam-2.2", "saveType=3, flashSize=131072", flash128, -1, {}, "Flash 64K"},
    {"vbam-next", "saveType=3, flashSize=131072", flash128, -1, {}, "Flash 128K"},
    {"vbam-sdl", "saveType=3, flashSize=131072", flash128, -1, {}, "Flash 128K"},
    {"vba-1.8", "saveType=3, flashSize=131072", flash128, -1, {}, "Flash 128K"},
    {"vbam-2.2", "saveType=3 alone", "[ZZZE]\nsaveType=3\n", -1, {}, "Flash 64K"},
    {"vbam-next", "saveType=3 alone", "[ZZZE]\nsaveType=3\n", -1, {}, "Flash 64K"},
    {"vbam-sdl", "saveType=3 alone", "[ZZZE]\nsaveType=3\n", -1, {}, "Flash 64K"},
    {"vbam-2.2", "saveType=1", "[ZZZE]\nsaveType=1\n", -1, {}, "Flash 64K"},
    // The game's flash writes went nowhere: no save file.
    {"vbam-next", "saveType=1", "[ZZZE]\nsaveType=1\n", -1, {}, "EEPROM"},
    {"vbam-sdl", "saveType=1", "[ZZZE]\nsaveType=1\n", -1, {}, "Flash 64K"},
    {"vba-1.8", "saveType=1", "[ZZZE]\nsaveType=1\n", -1, {}, "EEPROM"},
    {"vbam-2.2", "saveType=2", "[ZZZE]\nsaveType=2\n", -1, {}, "Flash 64K"},
    {"vbam-next", "saveType=2", "[ZZZE]\nsaveType=2\n", -1, {}, "SRAM"},
    {"vbam-sdl", "saveType=2", "[ZZZE]\nsaveType=2\n", -1, {}, "Flash 64K"},
    {"vba-1.8", "saveType=2", "[ZZZE]\nsaveType=2\n", -1, {}, "SRAM"},
    {"vba-1.8", "saveType=5", "[ZZZE]\nsaveType=5\n", -1, {}, "no save memory"},
    {"vbam-2.2", "flashSize=131072 alone", "[ZZZE]\nflashSize=131072\n", -1, {}, "Flash 64K"},
    {"vbam-next", "flashSize=131072 alone", "[ZZZE]\nflashSize=131072\n", -1, {}, "Flash 64K"},
    {"vbam-sdl", "flashSize=131072 alone", "[ZZZE]\nflashSize=131072\n", -1, {}, "Flash 128K"},
    {"vba-1.8", "flashSize=131072 alone", "[ZZZE]\nflashSize=131072\n", -1, {}, "Flash 128K"},
    {"vba-1.8",
     "flashSize=131072, saveType=0",
     "[ZZZE]\nflashSize=131072\nsaveType=0\n",
     -1,
     {},
     "Flash 128K"},
    {"vbam-2.2",
     "keys spelled savetype, flashsize",
     "[ZZZE]\nsavetype=3\nflashsize=131072\n",
     -1,
     {},
     "Flash 64K"},
    {"vbam-next",
     "keys spelled savetype, flashsize",
     "[ZZZE]\nsavetype=3\nflashsize=131072\n",
     -1,
     {},
     "Flash 128K"},
    {"vbam-2.2", "header [zzze]", "[zzze]\nsaveType=3\nflashSize=131072\n", -1, {}, "Flash 64K"},
    {"vbam-next", "header [zzze]", "[zzze]\nsaveType=3\nflashSize=131072\n", -1, {}, "Flash 128K"},
    {"vbam-sdl",
     "keys spelled savetype, flashsize",
     "[ZZZE]\nsavetype=3\nflashsize=131072\n",
     -1,
     {},
     "Flash 64K"},
    {"vbam-sdl", "header [zzze]", "[zzze]\nsaveType=3\nflashSize=131072\n", -1, {}, "Flash 64K"},
    {"vba-1.8",
     "keys in other letter case",
     "[ZZZE]\nflashsize=131072\nsavetype=1\n",
     -1,
     {},
     "Flash 64K"},
    {"vba-1.8", "header in lower case", "[zzze]\nflashSize=131072\n", -1, {}, "Flash 64K"},
    {"vba-1.8", "atoi: saveType=1x", "[ZZZE]\nsaveType=1x\n", -1, {}, "EEPROM"},
    {"vba-1.8", "atoi: flashSize=0x20000", "[ZZZE]\nflashSize=0x20000\n", -1, {}, "Flash 64K"},
    {"vba-1.8", "a ';' ends the line", "[ZZZE]\nsaveType=2 ; SRAM\n", -1, {}, "SRAM"},
    {"vbam-next",
     "a ';' is part of the value",
     "[ZZZE]\nsaveType=2 ; SRAM\n",
     -1,
     {},
     "Flash 64K",
     true},
    {"vba-1.8",
     "a header followed by a comment",
     "[ZZZE] ; the game\nflashSize=131072\n",
     -1,
     {},
     "Flash 128K"},
    {"vba-1.8",
     "the first copy counts",
     "[ZZZE]\nflashSize=131072\n[ZZZE]\nsaveType=1\n",
     -1,
     {},
     "Flash 128K"},
    {"vba-1.8",
     "the last line of a key",
     "[ZZZE]\nflashSize=65536\nflashSize=131072\n",
     -1,
     {},
     "Flash 128K"},
    {"vbam-2.2", "flash 128K and a 64 KiB save file", flash128, 65536, {}, "Flash 64K"},
    {"vbam-next", "flash 128K and a 64 KiB save file", flash128, 65536, {}, "Flash 64K"},
    {"vbam-sdl", "flash 128K and a 64 KiB save file", flash128, 65536, {}, "Flash 64K"},
    {"vba-1.8", "flash 128K and a 64 KiB save file", flash128, 65536, {}, "Flash 64K"},
    {"vbam-2.2", "rtcEnabled=1 alone", "[ZZZE]\nrtcEnabled=1\n", -1, {}, "Flash 64K, clock off"},
    {"vbam-next", "rtcEnabled=1 alone", "[ZZZE]\nrtcEnabled=1\n", -1, {}, "Flash 64K, clock off"},
    {"vbam-sdl", "rtcEnabled=1 alone", "[ZZZE]\nrtcEnabled=1\n", -1, {}, "Flash 64K, clock on"},
    {"vbam-2.2",
     "rtcEnabled=1, saveType=3",
     "[ZZZE]\nrtcEnabled=1\nsaveType=3\n",
     -1,
     {},
     "Flash 64K, clock off"},
    {"vbam-next",
     "rtcEnabled=1, saveType=3",
     "[ZZZE]\nrtcEnabled=1\nsaveType=3\n",
     -1,
     {},
     "Flash 64K, clock on"},
    {"vbam-sdl",
     "rtcEnabled=1, saveType=3",
     "[ZZZE]\nrtcEnabled=1\nsaveType=3\n",
     -1,
     {},
     "Flash 64K, clock on"},
    {"vbam-2.2", "a blank 128K save file", none, 131072, {}, "Flash 128K"},
    {"vbam-sdl", "a blank 128K save file", none, 131072, {}, "Flash 128K"},
    {"vba-1.8", "a blank 128K save file", none, 131072, {}, "Flash 128K"},
    {"vbam-2.2", "a blank 64K save file", none, 65536, {}, "Flash 64K"},
    {"vbam-sdl", "a blank 64K save file", none, 65536, {}, "Flash 64K"},
    {"vbam-2.2", "mGBA's flash 128K with its clock", none, 131072 + 16, {}, "Flash 64K"},
    {"vba-1.8", "mGBA's flash 128K with its clock", none, 131072 + 16, {}, "Flash 64K"},
    {"vbam-2.2", "own options: flash, 128K, clock", none, -1, OwnOptions{3, true, true},
     "Flash 128K, clock on"},
    {"vbam-2.2", "own options: automatic, 64K, clock", none, -1, OwnOptions{0, false, true},
     "Flash 64K, clock off"},
    // Not run: said so.
    {"vba-1.8", "rtcEnabled=1", "[ZZZE]\nrtcEnabled=1\n", -1, {}, "Flash 64K, clock on", true},
    {"vbam-next", "mGBA's flash 128K with its clock", none, 131072 + 16, {}, "Flash 64K"},
    {"vbam-2.2", "mGBA's flash 64K with its clock", none, 65536 + 16, {}, "Flash 64K", true},
    {"vbam-next", "saveType=4", "[ZZZE]\nsaveType=4\n", -1, {}, "EEPROM + Sensor", true},
    {"vba-1.8-windows", "saveType=3, flashSize=131072", flash128, -1, {}, "Flash 128K", true},
    {"vba-1.8-windows", "none", none, -1, {}, "Flash 64K", true},

    // The differential run against every build (VBA-M's from their sources), its rows as it
    // measured them, and the cases it left out measured here with 1.8.
    {"vbam-2.2",
     "131072 bytes beside an EEPROM game",
     none,
     131072,
     {},
     "Flash 128K",
     false,
     "EEPROM_V124"},
    {"vbam-next",
     "131072 bytes beside an EEPROM game",
     none,
     131072,
     {},
     "Flash 128K",
     false,
     "EEPROM_V124"},
    {"vbam-sdl",
     "131072 bytes beside an EEPROM game",
     none,
     131072,
     {},
     "EEPROM",
     false,
     "EEPROM_V124"},
    {"vba-1.8",
     "131072 bytes beside an EEPROM game",
     none,
     131072,
     {},
     "EEPROM",
     false,
     "EEPROM_V124"},
    {"vba-1.8",
     "65536 bytes beside an EEPROM game",
     none,
     65536,
     {},
     "EEPROM",
     false,
     "EEPROM_V124"},
    {"vba-1.8",
     "32768 bytes beside an EEPROM game",
     none,
     32768,
     {},
     "EEPROM",
     false,
     "EEPROM_V124"},
    {"vbam-2.2",
     "32768 bytes beside a FLASH1M_ game",
     none,
     32768,
     {},
     "SRAM",
     false,
     "FLASH1M_V103"},
    {"vbam-next",
     "32768 bytes beside a FLASH1M_ game",
     none,
     32768,
     {},
     "SRAM",
     false,
     "FLASH1M_V103"},
    {"vba-1.8", "32768 bytes beside a flash game", none, 32768, {}, "Flash 64K"},
    {"vbam-next",
     "512 bytes beside a FLASH1M_ game",
     none,
     512,
     {},
     "EEPROM",
     false,
     "FLASH1M_V103"},
    {"vbam-2.2", "512 bytes beside a FLASH1M_ game", none, 512, {}, "EEPROM", true, "FLASH1M_V103"},
    {"vbam-next",
     "8192 bytes beside a FLASH1M_ game",
     none,
     8192,
     {},
     "EEPROM",
     true,
     "FLASH1M_V103"},
    {"vba-1.8", "512 bytes beside a flash game", none, 512, {}, "Flash 64K"},
    {"vba-1.8", "8192 bytes beside a flash game", none, 8192, {}, "Flash 64K"},
    {"vbam-2.2",
     "mGBA's 131088 bytes beside a FLASH1M_ game",
     none,
     131072 + 16,
     {},
     "Flash 128K",
     false,
     "FLASH1M_V103"},
    {"vbam-next",
     "mGBA's 131088 bytes beside a FLASH1M_ game",
     none,
     131072 + 16,
     {},
     "Flash 128K",
     false,
     "FLASH1M_V103"},
    {"vba-1.8", "mGBA's 131088 bytes beside a flash game", none, 131072 + 16, {}, "Flash 64K"},
    {"vbam-2.2", "own save type flash: the section's size and clock apply",
     "[ZZZE]\nflashSize=131072\nrtcEnabled=1\n", -1, OwnOptions{3, false, false},
     "Flash 128K, clock on", false, "FLASH1M_V103"},
    {"vbam-next", "own flash 128K, the section's explicit Automatic wins", "[ZZZE]\nsaveType=0\n",
     -1, OwnOptions{3, true, false}, "Flash 64K", false, "FLASH512_V131"},
    {"vbam-next",
     "two copies: their keys merged",
     "[ZZZE]\nsaveType=3\n[ZZZE]\nflashSize=131072\n",
     -1,
     {},
     "Flash 128K",
     false,
     "FLASH512_V131"},
    {"vbam-next",
     "a quoted value",
     "[ZZZE]\nsaveType=\"3\"\nflashSize=131072\n",
     -1,
     {},
     "Flash 128K",
     false,
     "FLASH512_V131"},
    {"vbam-sdl",
     "two blanks before \"=\"",
     "[ZZZE]\nflashSize  = 131072\n",
     -1,
     {},
     "Flash 64K",
     false,
     "FLASH512_V131"},
    {"vba-1.8", "two blanks before \"=\"", "[ZZZE]\nflashSize  = 131072\n", -1, {}, "Flash 64K"},
    {"vba-1.8",
     "two blanks before \"=\" after the key's line",
     "[ZZZE]\nflashSize=131072\nflashSize  = 131072\n",
     -1,
     {},
     "Flash 128K"},
    {"vba-1.8", "one blank before \"=\"", "[ZZZE]\nflashSize =131072\n", -1, {}, "Flash 128K"},
    {"vba-1.8", "tabs before \"=\"", "[ZZZE]\nflashSize\t\t=131072\n", -1, {}, "Flash 128K"},
    {"vbam-sdl",
     "two blanks before \"=\" in rtcEnabled",
     "[ZZZE]\nrtcEnabled  = 1\n",
     -1,
     {},
     "Flash 64K, clock off",
     false,
     "FLASH512_V131"},
    {"vbam-next",
     "a header and a \"#\" comment",
     "[ZZZE] # Pokemon\nsaveType=3\nflashSize=131072\n",
     -1,
     {},
     "Flash 128K",
     false,
     "FLASH512_V131"},
    {"vbam-sdl",
     "a header and a \"#\" comment",
     "[ZZZE] # Pokemon\nflashSize=131072\n",
     -1,
     {},
     "Flash 128K",
     false,
     "FLASH512_V131"},
    {"vba-1.8",
     "a header and a \"#\" comment",
     "[ZZZE] # Pokemon\nflashSize=131072\n",
     -1,
     {},
     "Flash 128K"},
    {"vba-1.8",
     "more right after the header's bracket",
     "[ZZZE]x\nflashSize=131072\n",
     -1,
     {},
     "Flash 64K"},
    {"vbam-sdl",
     "a blank between key and value",
     "[ZZZE]\nflashSize 131072\n",
     -1,
     {},
     "Flash 128K",
     false,
     "FLASH512_V131"},
    {"vba-1.8",
     "a blank between key and value",
     "[ZZZE]\nflashSize 131072\n",
     -1,
     {},
     "Flash 128K"},
    {"vba-1.8",
     "a blank between key and value, the key's last line",
     "[ZZZE]\nflashSize=131072\nflashSize 65536\n",
     -1,
     {},
     "Flash 64K"},
    {"vbam-next",
     "a byte order mark before the header",
     "\xEF\xBB\xBF[ZZZE]\nsaveType=3\nflashSize=131072\n",
     -1,
     {},
     "Flash 128K",
     false,
     "FLASH512_V131"},
    {"vba-1.8",
     "a byte order mark before the header",
     "\xEF\xBB\xBF[ZZZE]\nflashSize=131072\n",
     -1,
     {},
     "Flash 64K"},
    {"vbam-sdl",
     "lone CR line ends",
     "[ZZZE]\rflashSize=131072\r",
     -1,
     {},
     "Flash 64K",
     false,
     "FLASH512_V131"},
    {"vba-1.8", "lone CR line ends", "[ZZZE]\rflashSize=131072\r", -1, {}, "Flash 64K"},
    {"vba-1.8", "CR LF line ends", "[ZZZE]\r\nflashSize=131072\r\n", -1, {}, "Flash 128K"},
    {"vba-1.8",
     "a header \"# Pokemon\" with saveType=2 before another copy",
     "[ZZZE] # Pokemon\nsaveType=2\n[ZZZE]\nsaveType=3\nflashSize=131072\n",
     -1,
     {},
     "SRAM"},
};

// Puts an outcome into the form of MeasuredCase::expected, so that one string comparison covers
// both parts. Without withClock the clock is left out, which lets a row stay silent about
// something that was not observed.
QString described(const BuildOutcome &outcome, bool withClock)
{
    QString text = QString::fromUtf8(saveMemoryName(outcome.saveMemory));
    if (withClock)
        text +=
            outcome.realTimeClock ? QStringLiteral(", clock on") : QStringLiteral(", clock off");
    return text;
}

// A ROM image with the given title and the space-separated names, each at its own aligned
// offset from 0x1000; "FLASH1M_V103+1" stands one byte past it, where the emulator does not read.
RomScan scanOf(const QByteArray &title, const QString &names)
{
    // With names empty nothing is placed, and the ROM has only its title to be read as a name.
    QList<fixtures::PlacedName> placed;
    int at = 0x1000;
    for (const QString &name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The number after "+" moves only its own name; without one the default "0" applies.
        // "FLASH1M_V103+1 SIIRTC_V001" puts the first at 0x1001 and the second at 0x1040, because
        // the step below is added to the unshifted offset.
        const QStringList parts = name.split(QLatin1Char('+'));
        placed.append({parts[0].toLatin1(), at + parts.value(1, QStringLiteral("0")).toInt()});
        // 64 bytes keep the next offset aligned and leave room for the names used here, so that no
        // name overwrites the one before it.
        at += 0x40;
    }
    const QByteArray rom = fixtures::flashWriterRom("ZZZE", placed, title);
    // The view points into rom, which is destroyed on return, while the callers go on using the
    // scan. RomScan must therefore hold nothing that refers to the image.
    return scanRom(std::string_view(rom.constData(), std::size_t(rom.size())));
}

// The game's section as `build` reads the file.
BuildSectionReading readingOf(const Build &build, const QByteArray &file)
{
    // The code has to match the one scanOf gives the ROM, or the section would belong to another
    // game. The size is passed explicitly, so the bytes are not cut at a zero byte.
    return sectionAsRead(build, std::string_view(file.constData(), std::size_t(file.size())),
                         "ZZZE");
}

// Keeps only the values and drops the copies, the line and the mark for rules read from the
// source. It is for tests that hand the same values to both buildOutcome and judgeBuild; it is
// empty when the reading has no values.
std::optional<SectionValues> sectionOf(const Build &build, const QByteArray &file)
{
    return readingOf(build, file).section.values;
}

// Makes surroundings where only the save file is stated: a negative size means absent, and 0 means
// a present, empty file. The presence is set either way, so no test rests on the default of
// SaveFileState. The emulator's own options stay at their defaults.
BuildSurroundings withSaveFile(std::int64_t bytes)
{
    BuildSurroundings surroundings;
    surroundings.saveFile = bytes < 0 ? SaveFileState{SaveFileState::Presence::Absent, 0}
                                      : SaveFileState{SaveFileState::Presence::Present, bytes};
    return surroundings;
}

// Whether the panel's reading of the file after a save may stand on the saved section alone.
enum class AfterSave {
    Alone, // every header of the game the build takes is one Save replaces
    Whole, // the build takes a header Save leaves in, or the save would fail
};

// Compares two readings field by field, so that a failure names the field that differs. A failing
// QCOMPARE returns from this helper only: the test is recorded as failed, but the caller's loops
// carry on with their next checks.
void compareReadings(const BuildSectionReading &got, const BuildSectionReading &expected)
{
    QCOMPARE(got.section.values, expected.section.values);
    QCOMPARE(got.section.copies, expected.section.copies);
    QCOMPARE(got.section.line, expected.section.line);
    QCOMPARE(got.restsOnSource, expected.restsOnSource);
}

} // namespace

// Lets QTest::addColumn and QFETCH carry the enum. The macro specialises a Qt template, so it has
// to stand at global scope, outside the unnamed namespace that holds the type.
Q_DECLARE_METATYPE(AfterSave)

class TestBuilds : public QObject {
    Q_OBJECT

private slots:
    // The file a save would write, read from the saved section on (or whole where it must be),
    // gives each build what the whole file gives it, before the save and right after it.
    void readsTheFileAfterASaveAsTheWholeFile_data()
    {
        // The values of each row below must follow the order and the types of these columns, as
        // QTest checks them only when the test runs.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<GameSettings>("shown");
        // What is expected for the builds where ";" does not end a line. The two groups need
        // separate columns because they also differ in what ends a line, so one file can be read
        // in part for one group and whole for the other.
        QTest::addColumn<AfterSave>("others");
        QTest::addColumn<AfterSave>("semicolonBuilds"); // the builds where ";" ends a line
        const GameSettings flash{true, FlashSize::K128, SaveType::Flash};
        // The clock is off and neither a size nor a type is chosen. Rows with it show what happens
        // to size and type lines already in the file when the settings have nothing to put in
        // their place.
        const GameSettings cleared{false, FlashSize::None, SaveType::None};
        // The plain case: one copy between two other sections, with a key that is not a save
        // setting and a comment inside it.
        QTest::newRow("one copy, CR LF")
            << QByteArray("[AAAA]\r\nx=1\r\n\r\n[ZZZE]\r\nsaveType=2\r\n"
                          "useBios=1\r\n; next\r\n[BBBB]\r\ny=2\r\n")
            << flash << AfterSave::Alone << AfterSave::Alone;
        QTest::newRow("cleared keeps the old size and type lines")
            << QByteArray("; games\n[ZZZE]\nflashSize=65536\nsaveType=9\n[AAAA]\n") << cleared
            << AfterSave::Alone << AfterSave::Alone;
        // The last line has no line end, so text put after it without adding one would run into
        // "mirroringEnabled=1". It also has two copies, which makes the number of copies part of
        // the comparison.
        QTest::newRow("two copies, the last unended")
            << QByteArray("[ZZZE]\nrtcEnabled=0\n[AAAA]\nq=1\n[ZZZE]\nmirroringEnabled=1") << flash
            << AfterSave::Alone << AfterSave::Alone;
        QTest::newRow("lowercase header: Save replaces it, a build that counts case never read it")
            << QByteArray("[AAAA]\r\n[zzze]\r\nflashSize=65536\r\n[ZZZE]\r\nsaveType=1\r\n")
            << flash << AfterSave::Alone << AfterSave::Alone;
        // A header is the bracketed code whatever follows: Save takes these copies out too.
        QTest::newRow("header a \";\" ends for some builds: Save takes it out")
            << QByteArray("[ZZZE];x]\nsaveType=1\n[AAAA]\nk=1\n[ZZZE]\nsaveType=3\n") << flash
            << AfterSave::Alone << AfterSave::Alone;
        QTest::newRow("only a header a \";\" ends")
            << QByteArray("[AAAA]\n[ZZZE] ;]\nsaveType=2\n") << cleared << AfterSave::Alone
            << AfterSave::Alone;
        QTest::newRow("a header and a comment of another kind")
            << QByteArray("[ZZZE] # Pokemon\nsaveType=2\n[AAAA]\n") << flash << AfterSave::Alone
            << AfterSave::Alone;
        // The three bytes of the mark stand before the "[", so a reader that expects the bracket
        // first on the line misses this header. The row needs both groups of builds to agree with
        // the whole file all the same.
        QTest::newRow("a byte order mark before the header")
            << QByteArray("\xEF\xBB\xBF[ZZZE]\r\nsaveType=2\r\n[AAAA]\r\n") << flash
            << AfterSave::Alone << AfterSave::Alone;
        QTest::newRow("header with a comment")
            << QByteArray("[ZZZE] ; Ruby\r\nsaveType=3\r\n[AAAA]\r\n") << flash << AfterSave::Alone
            << AfterSave::Alone;
        // Blanks stand before and after the header, and the key is in capitals. Builds differ on
        // whether letter case counts, so the part and the whole must go through the same rules of
        // the same build.
        QTest::newRow("blanks around, a key in other letter case")
            << QByteArray("x=1\n  [ZZZE]  \nSAVETYPE=2\n") << cleared << AfterSave::Alone
            << AfterSave::Alone;
        // Where a lone CR ends a line, "x" is the first line and the header starts the second.
        // Where only an LF does, "x\r[ZZZE]" is a single line and the header is not at its start.
        // The line counts then differ by one, and that group has to read the whole file.
        QTest::newRow("lone CR before the copy, LF after: one line fewer")
            << QByteArray("x\r[ZZZE]\nk=1\n\n[AAAA]\n") << flash << AfterSave::Alone
            << AfterSave::Whole;
        // Where only an LF ends a line, the whole file is read.
        QTest::newRow("lone CR endings") << QByteArray("a=1\r[ZZZE]\rsaveType=1\r[AAAA]\r") << flash
                                         << AfterSave::Alone << AfterSave::Whole;
        // The game has no section, and the last line has no line end. The section a save adds must
        // still start on a line of its own, and the part read must still be the end of the
        // resulting file.
        QTest::newRow("no copy yet, last line unended")
            << QByteArray("[AAAA]\nk=1") << flash << AfterSave::Alone << AfterSave::Alone;
        // A search for the bare text "[ZZZE]" would stop at the first line, where it is part of a
        // value. Only a bracket that opens its line can begin a header.
        QTest::newRow("a \"[\" inside a line")
            << QByteArray("k=[ZZZE]\n[ZZZE]x\n[ZZZE]\nsaveType=4\n") << cleared << AfterSave::Alone
            << AfterSave::Alone;
        QTest::newRow("the section would start past the line limit")
            << QByteArray(32767, '\n') + "[ZZZE]\nsaveType=1\n"
            << flash << AfterSave::Whole << AfterSave::Whole;
    }

    // Runs each row through every build twice, before and after a real save. The reading of what
    // afterSave returns must equal the reading of the full file, in values, copies, line and
    // source mark. That equality is what allows a short part to stand in for the whole file.
    void readsTheFileAfterASaveAsTheWholeFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(GameSettings, shown);
        QFETCH(AfterSave, others);
        QFETCH(AfterSave, semicolonBuilds);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vba-over.ini"));
        const std::string_view code = "ZZZE";
        // The unsaved pass comes first and leaves the disk alone, comparing with the bytes
        // saveSection builds in memory. The second pass writes the file and compares with what is
        // then loaded.
        for (const bool savedFirst : {false, true}) {
            for (const Build &build : builds()) {
                const QString context = QStringLiteral("%1, %2").arg(
                    QString::fromUtf8(build.shortName.data(), qsizetype(build.shortName.size())),
                    savedFirst ? QStringLiteral("right after a save")
                               : QStringLiteral("before a save"));
                QFile out(path);
                // Writing the file again with Truncate gives each pass the row's original bytes.
                // Without it, a build in the second pass would start from the file that the build
                // before it had saved.
                QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
                out.write(file);
                // The bytes may still be in QFile's buffer until the file is closed, and lookup
                // opens the path on its own.
                out.close();
                // A new object for each pass, so that nothing loaded or saved for one build is
                // carried to the next.
                SettingsFile settings;
                // This has to come first: bytes() and afterSave() take no path and work from what
                // was loaded here.
                QVERIFY(!settings.lookup(path, code).failure);
                if (savedFirst && settings.save(path, code, shown).failure)
                    continue; // past the limit: nothing saved, the row before the save holds
                // The full text to compare with. After a save it is the content the object now
                // holds; before one it is what the save would produce from the loaded bytes. It is
                // a copy, so later calls on settings cannot change it.
                std::string whole = savedFirst ? std::string(settings.bytes())
                                               : saveSection(settings.bytes(), code, shown).bytes;
                // Declared in this scope because afterSave takes it by reference and its result is
                // still read further down, up to the end of the pass.
                std::string buffer;
                const FileAfterSave after = settings.afterSave(code, shown, build.reading, buffer);

                BuildSectionReading got = sectionAsRead(build, after.bytes, code);
                // A part numbers its lines from its own start. If three lines come before it, each
                // line number in it is three too low until linesBefore is added. Without values
                // there is no section to locate, and the line stays as the reading left it.
                if (got.section.values)
                    got.section.line += after.linesBefore;
                compareReadings(got, sectionAsRead(build, whole, code));
                // ownValues is compared with lookupSection, the reader that takes no build, and so
                // is the same question for each build. It can differ from the build's reading
                // above, for instance where a build does not accept a header.
                QVERIFY2(after.ownValues == lookupSection(whole, code).values, qPrintable(context));

                // Before a save, the section is built alone or the whole file; right after one,
                // the file is there already and is read from its first header of the game.
                const AfterSave expected =
                    build.reading.semicolonEndsLine ? semicolonBuilds : others;
                // A strictly shorter text is what tells a part from the whole. A row marked Alone
                // therefore needs some text that stays ahead of the saved section; if the section
                // were the entire file, the part would count as whole.
                const bool alone = after.bytes.size() < whole.size();
                // Only the pass before a save has a fixed answer. After a save either form is
                // accepted, as where the reading starts then depends on the file now there.
                if (!savedFirst)
                    QVERIFY2(alone == (expected == AfterSave::Alone), qPrintable(context));
                // The part must be the very end of the file, with nothing left out after it.
                // Otherwise a later copy or key could change the build's reading of the whole and
                // be missed in the part.
                if (alone)
                    QVERIFY2(std::string_view(whole).ends_with(after.bytes), qPrintable(context));
            }
        }
    }

    void rowsAndNames()
    {
        QCOMPARE(defaultBuild().shortName, std::string_view("vbam-2.2"));
        // Compares addresses: defaultBuild must return the first row of the table itself, not an
        // equal copy.
        QCOMPARE(&builds().front(), &defaultBuild());
        std::set<std::string_view> names;
        for (const Build &build : builds()) {
            // insert reports false in second when the name is there already, so two rows with one
            // short name fail here. findBuild could only ever return one of them.
            QVERIFY(names.insert(build.shortName).second);
            QCOMPARE(findBuild(build.shortName), &build);
        }
        // The set is compared whole, so adding, removing or renaming a build has to be matched
        // here. The order of the rows is not checked beyond the first.
        QCOMPARE(names, (std::set<std::string_view>{"vbam-2.2", "vbam-next", "vbam-sdl", "vba-1.8",
                                                    "vba-1.8-windows", "mgba"}));
        // A short name is matched in full and with its letter case: the beginning of one finds
        // nothing, and neither does one in capitals.
        QCOMPARE(findBuild("vbam"), nullptr);
        QCOMPARE(findBuild("VBAM-2.2"), nullptr);
        // The pointer can be followed here because the loop and the set above have already shown
        // that this name is in the table and found.
        QCOMPARE(findBuild("vbam-2.2")->name, std::string_view("VBA-M 2.1.6 – 2.2.3"));
    }

    void titleReadAsANameIsNoLibrary_data()
    {
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QString>("names");
        // What the emulator detects with the title included, against what the library names alone
        // call for in the next column. The rows matter where the two differ.
        QTest::addColumn<QString>("detected");
        QTest::addColumn<QString>("needs");
        QTest::addColumn<QString>("titleName");
        QTest::newRow("a plain title") << QByteArray("SAVE WRITER") << "FLASH1M_V103"
                                       << "Flash 128K"
                                       << "Flash 128K"
                                       << "";
        // The title begins with FLASH and is met before the library name, so the detection stops
        // at Flash 64K. The library named in the ROM is FLASH1M_, and the game needs 128K.
        QTest::newRow("a FLASH title before FLASH1M_")
            << QByteArray("FLASHEEP") << "FLASH1M_V103 SIIRTC_V001"
            << "Flash 64K"
            << "Flash 128K"
            << "FLASHEEP";
        // Detection and needs agree here, as EEPROM_ still replaces a plain FLASH found first. The
        // title is reported all the same, and only up to the blank: "FLASH", not "FLASH WRITER".
        QTest::newRow("a FLASH title, EEPROM_ replaces it")
            << QByteArray("FLASH WRITER") << "EEPROM_V124"
            << "EEPROM"
            << "EEPROM"
            << "FLASH";
        QTest::newRow("an SRAM_ title before EEPROM_") << QByteArray("SRAM_GAME") << "EEPROM_V124"
                                                       << "SRAM"
                                                       << "EEPROM"
                                                       << "SRAM_GAME";
        // The title alone is enough for the emulator to detect flash, but it proves no library, so
        // the needs stay at no save memory.
        QTest::newRow("the title alone") << QByteArray("FLASH WRITER") << ""
                                         << "Flash 64K"
                                         << "no save memory"
                                         << "FLASH";
    }
    void titleReadAsANameIsNoLibrary()
    {
        QFETCH(QByteArray, title);
        QFETCH(QString, names);
        QFETCH(QString, detected);
        QFETCH(QString, needs);
        QFETCH(QString, titleName);
        const RomScan scan = scanOf(title, names);
        QCOMPARE(QString::fromUtf8(saveMemoryName(scan.detection.saveMemory)), detected);
        const RomNeeds found = romNeeds(scan);
        QCOMPARE(QString::fromUtf8(saveMemoryName(found.needs.saveMemory)), needs);
        // The clock needed follows from the clock library's name and is never taken from the
        // title.
        QCOMPARE(found.needs.realTimeClock, names.contains(QLatin1String("SIIRTC_V")));
        QCOMPARE(QString::fromStdString(found.titleReadAsName), titleName);
        // Without a title read as a name, the needs are the detection, by the same precedence.
        QCOMPARE(detectionOf(scan.names), scan.detection);
    }

    // The section against the detection on the build after 2.2.3: an explicit save type
    // applies with its size and clock, or the options as shipped where they are left out; with
    // none the detection decides all three. No save file, no vbam.ini.
    void nextAppliesSectionOrDetection_data()
    {
        // "none" means that the file has no section at all, while an empty text is a section
        // without a valid setting. The two give different values for ownListMayApply.
        QTest::addColumn<QString>("section"); // as emulatorcases::section reads it
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("summary");
        const auto row = [](const char *name, const char *section, const char *names,
                            const char *summary) {
            // QTest stores a const char* streamed into a row as a QString, which is why these
            // columns are declared QString.
            QTest::newRow(name) << section << names << summary;
        };
        row("no section, no names", "none", "", "no save memory, clock off, detected");
        row("no section, flash and clock", "none", "FLASH1M_V103 SIIRTC_V001",
            "Flash 128K, clock on, detected");
        // type=0 is Automatic written out, and it drops the rest of the section too: the clock is
        // on despite rtc=0, and the size is 128K despite 65536.
        row("auto: detection overrides clock and size", "rtc=0 size=65536 type=0",
            "FLASH1M_V103 SIIRTC_V001", "Flash 128K, clock on, detected");
        row("no save type is automatic", "rtc=1 size=131072", "SRAM_V113",
            "SRAM, clock off, detected");
        row("a section with no valid setting", "", "EEPROM_V124", "EEPROM, clock off, detected");
        row("explicit flash", "rtc=1 size=131072 type=3", "", "Flash 128K, clock on");
        // An explicit type shuts out the detection altogether. The ROM names 128K flash and a
        // clock, yet the two keys left out fall to 64K and clock off, and the summary marks each
        // as a default.
        row("explicit flash takes the defaults, not the ROM", "type=3", "FLASH1M_V103 SIIRTC_V001",
            "Flash 64K (default), clock off (default)");
        row("explicit flash 64K", "rtc=0 size=65536 type=3", "FLASH1M_V103",
            "Flash 64K, clock off");
        row("EEPROM with the clock", "rtc=1 type=1", "", "EEPROM, clock on");
        row("SRAM, size unused", "rtc=0 size=131072 type=2", "FLASH1M_V103", "SRAM, clock off");
        // Types 4 and 5 carry the note about the source in their summaries, since what they do was
        // not seen in a run.
        row("EEPROM + Sensor", "rtc=0 type=4", "EEPROM_V124",
            "EEPROM + Sensor, clock off (read from the source, not run)");
        row("no save memory", "rtc=1 type=5", "SRAM_V113",
            "no save memory, clock on (read from the source, not run)");
    }
    void nextAppliesSectionOrDetection()
    {
        QFETCH(QString, section);
        QFETCH(QString, names);
        QFETCH(QString, summary);
        const BuildOutcome outcome =
            buildOutcome(*findBuild("vbam-next"), emulatorcases::scan(names),
                         emulatorcases::section(section), withSaveFile(-1));
        QCOMPARE(QString::fromStdString(buildOutcomeSummary(outcome)), summary);
        // True only when there is no section whatever. Even a section with no valid setting, or
        // one set to Automatic, makes it false.
        QCOMPARE(outcome.ownListMayApply, section == QLatin1String("none"));
    }

    // On VBA-M SDL the size and the clock take effect and the save type never does: a section
    // whose size and clock are wrong disagrees with the ROM (they took effect); one whose type
    // asks for what the detection does not give is ignored.
    void sdlJudgesRom_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("verdict");
        // type=3 is the right type here, so the verdict comes from the clock and the size alone:
        // off and 64K, where the ROM names a clock and 128K.
        QTest::newRow("size and clock wrong, and in effect, the type not")
            << "rtc=0 size=65536 type=3"
            << "FLASH1M_V103 SIIRTC_V001"
            << "section_disagrees";
        QTest::newRow("size and clock wrong, and in effect") << "rtc=0 size=65536"
                                                             << "FLASH1M_V103 SIIRTC_V001"
                                                             << "section_disagrees";
        QTest::newRow("the clock wrong, and in effect") << "rtc=0 size=131072"
                                                        << "FLASH1M_V103 SIIRTC_V001"
                                                        << "section_disagrees";
        QTest::newRow("size and clock right") << "rtc=1 size=131072"
                                              << "FLASH1M_V103 SIIRTC_V001"
                                              << "ok";
        // The detection gives EEPROM, which is what the game needs, while type=2 asks for SRAM.
        // The game gets the right memory and the verdict still reports the section, because its
        // request had no effect.
        QTest::newRow("a type never applied, asking for another") << "type=2"
                                                                  << "EEPROM_V124"
                                                                  << "section_ignored";
    }
    void sdlJudgesRom()
    {
        QFETCH(QString, section);
        QFETCH(QString, names);
        QFETCH(QString, verdict);
        const RomScan scan = emulatorcases::scan(names);
        const std::optional<SectionValues> values = emulatorcases::section(section);
        const BuildOutcome outcome =
            buildOutcome(*findBuild("vbam-sdl"), scan, values, withSaveFile(-1));
        // The same section values go to the outcome and to the verdict, as the verdict weighs what
        // was asked for against what took effect. The two flags are for a code shared by ROMs with
        // different needs and for a section past the line limit; both are off.
        QCOMPARE(
            QString::fromUtf8(buildVerdictName(judgeBuild(outcome, scan, values, false, false))),
            verdict);
    }

    // The verdict on the build after 2.2.3 for the sections a player meets.
    void nextJudgesRom_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("names");
        // Passed straight to judgeBuild. It stands for a fact about several ROMs, which a single
        // scan cannot show.
        QTest::addColumn<bool>("severalNeeds");
        QTest::addColumn<QString>("verdict");
        const auto row = [](const char *name, const char *section, const char *names,
                            const char *verdict, bool severalNeeds = false) {
            QTest::newRow(name) << section << names << severalNeeds << verdict;
        };
        row("no section, one library", "none", "SRAM_V113", "ok");
        row("no section, nothing named", "none", "", "no_library_name");
        // A clock library names no save memory, so it does not count as a save library being
        // named.
        row("no section, only the clock", "none", "SIIRTC_V001", "no_library_name");
        row("FLASH512 and plain FLASH are one kind", "none", "FLASH_V126 FLASH512_V131", "ok");
        row("two SRAM libraries are one kind", "none", "SRAM_V113 SRAM_F_V102", "ok");
        row("explicit, agrees", "rtc=1 size=131072 type=3", "FLASH1M_V103 SIIRTC_V001", "ok");
        row("explicit flash 64K for FLASH512", "rtc=0 size=65536 type=3", "FLASH512_V131", "ok");
        // A missing clock is a disagreement, while a clock the ROM does not name passes, as the
        // row "a clock the ROM lacks" shows. The check asks whether the game gets what it needs,
        // not whether the settings are identical.
        row("clock cleared", "rtc=0 size=131072 type=3", "FLASH1M_V103 SIIRTC_V001",
            "section_disagrees");
        row("clock left out: off by default", "size=131072 type=3", "FLASH1M_V103 SIIRTC_V001",
            "section_disagrees");
        row("size other than the library", "rtc=1 size=65536 type=3", "FLASH1M_V103",
            "section_disagrees");
        row("size left out: 64K by default", "type=3", "FLASH1M_V103", "section_disagrees");
        row("type other than the library", "rtc=0 type=2", "EEPROM_V124", "section_disagrees");
        // Type 4 gives "EEPROM + Sensor", which counts as meeting the need for EEPROM.
        row("sensor on an EEPROM library", "rtc=0 type=4", "EEPROM_V124", "ok");
        row("explicit type, nothing named", "rtc=0 type=1", "", "no_library_name");
        row("no save memory where a library is named", "rtc=0 type=5", "SRAM_V113",
            "section_disagrees");
        row("no save memory, nothing named", "rtc=0 type=5", "", "no_library_name");
        row("a clock the ROM lacks", "rtc=1 type=1", "EEPROM_V124", "ok");
        // Here the section asks for a clock and Automatic leaves it off, so a request was lost. In
        // the row with SRAM and only a size, nothing is reported, because SRAM has no use for a
        // flash size.
        row("auto, clock overridden", "rtc=1 size=65536 type=0", "SRAM_V113", "section_ignored");
        row("auto, size overridden", "rtc=0 size=65536 type=0", "FLASH1M_V103", "section_ignored");
        row("auto, no type line, size overridden", "rtc=0 size=131072", "FLASH_V126",
            "section_ignored");
        row("auto, size of no use for SRAM", "rtc=0 size=131072 type=0", "SRAM_V113", "ok");
        row("auto, detection matches", "rtc=1 size=131072 type=0", "FLASH1M_V103 SIIRTC_V001",
            "ok");
        row("nothing named: no library name, the clock asked aside", "rtc=1 type=0", "",
            "no_library_name");
        row("ignored with several named", "rtc=1 type=0", "FLASH_V126 EEPROM_V124",
            "section_ignored");
        // Both libraries are named, so the choice between them is open, but the explicit type
        // differs from what the detection settles on. That is reported ahead of the fact that
        // several are named.
        row("disagrees before several", "rtc=0 type=1", "SRAM_V113 EEPROM_V124",
            "section_disagrees");
        // Without the flag this section would disagree, as it asks for EEPROM where the ROM names
        // SRAM. The flag wins, because no single section can suit ROMs that need different things.
        row("several needs first", "rtc=0 type=1", "SRAM_V113", "one_code_several_needs", true);
        row("several needs, no section", "none", "SRAM_V113", "one_code_several_needs", true);
    }
    void nextJudgesRom()
    {
        QFETCH(QString, section);
        QFETCH(QString, names);
        QFETCH(bool, severalNeeds);
        QFETCH(QString, verdict);
        const RomScan scan = emulatorcases::scan(names);
        const std::optional<SectionValues> values = emulatorcases::section(section);
        const BuildOutcome outcome =
            buildOutcome(*findBuild("vbam-next"), scan, values, withSaveFile(-1));
        QCOMPARE(QString::fromUtf8(
                     buildVerdictName(judgeBuild(outcome, scan, values, severalNeeds, false))),
                 verdict);
    }

    void tellsWhetherNeedsDiffer_data()
    {
        // Each entry holds the names of one ROM, and an empty entry is a ROM without names. An
        // empty list is no ROM at all.
        QTest::addColumn<QStringList>("roms"); // the names of each ROM sharing a code
        QTest::addColumn<bool>("differ");
        QTest::newRow("none") << QStringList{} << false;
        QTest::newRow("one") << QStringList{"SRAM_V113"} << false;
        QTest::newRow("same library, other versions")
            << QStringList{"SRAM_V113", "SRAM_F_V102", "SRAM_V113"} << false;
        QTest::newRow("one with the clock")
            << QStringList{"SRAM_V113", "SRAM_V113 SIIRTC_V001"} << true;
        QTest::newRow("flash sizes") << QStringList{"FLASH_V126", "FLASH1M_V103"} << true;
        // The first two are equal and only the third differs, so a comparison that looked at the
        // first pair alone would miss it.
        QTest::newRow("the last differs") << QStringList{"", "", "EEPROM_V124"} << true;
    }
    void tellsWhetherNeedsDiffer()
    {
        QFETCH(QStringList, roms);
        QFETCH(bool, differ);
        std::vector<Detection> detections;
        // The detections are what is compared, not the names. SRAM_V113 and SRAM_F_V102 therefore
        // count as one need, though their texts differ.
        for (const QString &names : roms)
            detections.push_back(emulatorcases::scan(names).detection);
        QCOMPARE(needsDiffer(detections), differ);
    }

    void verdictPerBuild_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("saveFile"); // its size; -1: none
        QTest::addColumn<QString>("verdict");
        // "SAVE WRITER" is not read as a library name, but "FLASHEEP" is and makes the detection
        // give Flash 64K. Each build can thus be tried with the same library names, with and
        // without a misleading title.
        const QByteArray plain = "SAVE WRITER", flashTitle = "FLASHEEP";
        const QString pokemon = "FLASH1M_V103 SIIRTC_V001";
        const QByteArray saved = "[ZZZE]\r\nrtcEnabled=1\r\nflashSize=131072\r\nsaveType=3\r\n";
        QTest::newRow("2.2, a retail Pokemon, no section")
            << "vbam-2.2" << plain << pokemon << QByteArray() << -1 << "ok";
        QTest::newRow("2.2, a FLASH title, the section ignored")
            << "vbam-2.2" << flashTitle << pokemon << saved << -1 << "section_ignored";
        // 65536 bytes make the build use Flash 64K, although the names in the ROM give 128K by
        // detection. The save file is the cause, so the verdict names it rather than a section.
        QTest::newRow("2.2, a 64 KiB save file")
            << "vbam-2.2" << plain << pokemon << QByteArray() << 65536 << "save_file_forces";
        // Measured: the names give flash 128K, and the flash in the file is kept.
        QTest::newRow("2.2, mGBA's save beside a FLASH1M_ game")
            << "vbam-2.2" << plain << pokemon << saved << 131088 << "ok";
        // 131088 is 131072 plus the 16 bytes of the clock. With the title in the way the build
        // settles on 64K and cannot use the file, whereas in the row before this one the names
        // already give 128K.
        QTest::newRow("2.2, mGBA's save beside a FLASH title")
            << "vbam-2.2" << flashTitle << pokemon << saved << 131088
            << "save_file_unreadable_by_build";
        QTest::newRow("next, an SRAM save beside a FLASH1M_ game")
            << "vbam-next" << plain << pokemon << saved << 32768 << "save_file_forces";
        QTest::newRow("next, the saved section")
            << "vbam-next" << flashTitle << pokemon << saved << -1 << "ok";
        QTest::newRow("next, a section of 64K")
            << "vbam-next" << plain << pokemon
            << QByteArray("[ZZZE]\nrtcEnabled=1\nflashSize=65536\nsaveType=3\n") << -1
            << "section_disagrees";
        QTest::newRow("next, a FLASH title, no section")
            << "vbam-next" << flashTitle << pokemon << QByteArray() << -1 << "no_section";
        // The blank file makes up for the title: 131072 bytes give Flash 128K even though there is
        // no section.
        QTest::newRow("next, a blank 128K save file")
            << "vbam-next" << flashTitle << pokemon << QByteArray() << 131072 << "ok";
        QTest::newRow("SDL, a FLASH title, the size applies after the detection")
            << "vbam-sdl" << flashTitle << pokemon << saved << -1 << "ok";
        // type=1 is what this game needs, but this build never applies the type, and the title
        // makes the detection give SRAM. The section is right and still has no effect.
        QTest::newRow("SDL, an SRAM title, the type ignored")
            << "vbam-sdl" << QByteArray("SRAM_GAME") << "EEPROM_V124"
            << QByteArray("[ZZZE]\nsaveType=1\n") << -1 << "section_ignored";
        // This build does not read the ROM, so a plain title does not help it. Without a section
        // the flash stays at 64K, where the game needs 128K.
        QTest::newRow("1.8, no section gives flash 64K")
            << "vba-1.8" << plain << pokemon << QByteArray() << -1 << "no_section";
        QTest::newRow("1.8, the saved section")
            << "vba-1.8" << plain << pokemon << saved << -1 << "ok";
        QTest::newRow("1.8, EEPROM by first use")
            << "vba-1.8" << plain << "EEPROM_V124" << QByteArray() << -1 << "ok";
        // The section takes effect, but with no library named there is nothing to hold it against.
        // The title's FLASH does not count as one.
        QTest::newRow("no library named")
            << "vbam-next" << QByteArray("FLASH WRITER") << "" << saved << -1 << "no_library_name";
    }
    void verdictPerBuild()
    {
        QFETCH(QString, build);
        QFETCH(QByteArray, title);
        QFETCH(QString, names);
        QFETCH(QByteArray, file);
        QFETCH(int, saveFile);
        QFETCH(QString, verdict);
        const RomScan scan = scanOf(title, names);
        const Build &row = *findBuild(build.toStdString());
        // The file goes through the rules of the build under test, so one text can give different
        // values for different rows.
        const std::optional<SectionValues> section = sectionOf(row, file);
        const BuildOutcome outcome = buildOutcome(row, scan, section, withSaveFile(saveFile));
        QCOMPARE(
            QString::fromUtf8(buildVerdictName(judgeBuild(outcome, scan, section, false, false))),
            verdict);
        // These come first, whatever the outcome.
        QCOMPARE(judgeBuild(outcome, scan, section, true, true),
                 BuildVerdict::CodeWithSeveralNeeds);
        // Both checks ignore the outcome. With both flags set the several needs win, and with this
        // one alone the line limit does, which fixes the order of the two.
        QCOMPARE(judgeBuild(outcome, scan, section, false, true), BuildVerdict::PastLineLimit);
    }

    void suggestionPerBuild_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QString>("names");
        QTest::addColumn<int>("saveFile");
        // Whether settings for a section are offered. When they are, the test further requires an
        // empty note and an outcome that meets the ROM's needs.
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("ownOptionsWork");
        QTest::addColumn<bool>("emptySaveWorks");
        QTest::addColumn<QStringList>("elsewhere");
        // Searched for within the note, so an empty text matches any note. In the rows with an
        // offer it is the later check that demands an empty one.
        QTest::addColumn<QString>("note"); // a part of it
        const QString pokemon = "FLASH1M_V103 SIIRTC_V001";
        QTest::newRow("2.2, the detection gives it already")
            << "vbam-2.2" << QByteArray("SAVE WRITER") << pokemon << -1 << true << false << false
            << QStringList() << "";
        QTest::newRow("2.2, a FLASH title")
            << "vbam-2.2" << QByteArray("FLASHEEP") << pokemon << -1 << false << true << true
            << QStringList{"VBA-M after 2.2.3", "VBA-M SDL"}
            << "applies a section's size and clock only with a save type other than Automatic "
               "among its own options";
        // The same ROM as in the row before, but now neither own options, nor an empty 128K file,
        // nor another build is proposed. The existing 64 KiB save stands in the way of all of
        // them.
        QTest::newRow("2.2, a FLASH title and a 64 KiB save file")
            << "vbam-2.2" << QByteArray("FLASHEEP") << pokemon << 65536 << false << false << false
            << QStringList() << "does not repair a save";
        QTest::newRow("next") << "vbam-next" << QByteArray("FLASHEEP") << pokemon << -1 << true
                              << false << false << QStringList() << "";
        QTest::newRow("SDL, the detection's type is not the ROM's")
            << "vbam-sdl" << QByteArray("SRAM_GAME") << "EEPROM_V124" << -1 << false << false
            << false << QStringList{"VBA-M after 2.2.3"} << "does not apply a section's save type";
        QTest::newRow("1.8") << "vba-1.8" << QByteArray("FLASHEEP") << pokemon << -1 << true
                             << false << false << QStringList() << "";
        QTest::newRow("no library") << "vba-1.8" << QByteArray("SAVE WRITER") << "" << -1 << false
                                    << false << false << QStringList() << "names no save library";
        // One byte past the aligned offset, the flash library is not seen. The clock's name, at
        // 0x1040, is seen, but it names no save memory, so there is nothing to offer.
        QTest::newRow("a library name only off the offsets read")
            << "vbam-2.2" << QByteArray("SAVE WRITER") << "FLASH1M_V103+1 SIIRTC_V001" << -1
            << false << false << false << QStringList()
            << "\"Use the ROM's settings\" is off: the ROM has no save library name at the "
               "offsets the emulator reads, and this window has no option for no save memory.";
    }
    void suggestionPerBuild()
    {
        QFETCH(QString, build);
        QFETCH(QByteArray, title);
        QFETCH(QString, names);
        QFETCH(int, saveFile);
        QFETCH(bool, offered);
        QFETCH(bool, ownOptionsWork);
        QFETCH(bool, emptySaveWorks);
        QFETCH(QStringList, elsewhere);
        QFETCH(QString, note);
        const Build &row = *findBuild(build.toStdString());
        const RomScan scan = scanOf(title, names);
        const BuildSurroundings surroundings = withSaveFile(saveFile);
        const BuildSuggestion suggestion =
            buildSuggestion(row, scan, surroundings, FlashSize::None);
        QCOMPARE(suggestion.settings.has_value(), offered);
        QCOMPARE(suggestion.ownOptionsWork, ownOptionsWork);
        QCOMPARE(suggestion.empty128KSaveFileWorks, emptySaveWorks);
        // Collected in the order given, and the comparison of the lists counts that order. The
        // names are string views, so each is converted with its size rather than as a terminated
        // string.
        QStringList others;
        for (std::string_view name : suggestion.buildsWhereSectionWorks)
            others << QString::fromUtf8(name.data(), qsizetype(name.size()));
        QCOMPARE(others, elsewhere);
        // The actual note is the failure message, as the comparison by itself would show only that
        // the text was not found.
        QVERIFY2(QString::fromStdString(suggestion.note).contains(note), suggestion.note.c_str());
        // Rows without an offer end here, since what follows reads the offered settings.
        if (!suggestion.settings)
            return;
        // What is offered is what makes this build give the game what its ROM names.
        QVERIFY(suggestion.note.empty());
        // Feeds the offered settings back in as if they had been saved, with the same save file
        // around. An offer that reads well but does not work in this build fails here.
        const BuildOutcome outcome =
            buildOutcome(row, scan, valuesOfSettings(*suggestion.settings), surroundings);
        QVERIFY(givesWhatRomNeeds(outcome, romNeeds(scan).needs));
    }

    // Measured: VBA-M SDL after 2.2.3 writes an empty save file for an EEPROM game (2.2.3 writes
    // 512 bytes). The outcome on that row says so, for an EEPROM game only.
    void saysWhereEepromSavesAreLost_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("names");
        QTest::addColumn<bool>("lost");
        QTest::newRow("SDL, EEPROM") << "vbam-sdl"
                                     << "EEPROM_V124" << true;
        QTest::newRow("SDL, flash") << "vbam-sdl"
                                    << "FLASH1M_V103" << false;
        QTest::newRow("2.2, EEPROM") << "vbam-2.2"
                                     << "EEPROM_V124" << false;
        QTest::newRow("next, EEPROM") << "vbam-next"
                                      << "EEPROM_V124" << false;
        QTest::newRow("1.8, EEPROM") << "vba-1.8"
                                     << "EEPROM_V124" << false;
    }
    void saysWhereEepromSavesAreLost()
    {
        QFETCH(QString, build);
        QFETCH(QString, names);
        QFETCH(bool, lost);
        const Build &row = *findBuild(build.toStdString());
        const RomScan scan = scanOf("SAVE WRITER", names);
        // No section and no save file, so the result rests on the build and the library name
        // alone.
        const BuildOutcome outcome = buildOutcome(row, scan, std::nullopt, withSaveFile(-1));
        QCOMPARE(outcome.eepromSavesLost, lost);
        // The summary must mention the loss exactly when the flag is set, so that a player reading
        // only the text learns of it and others are not alarmed.
        QCOMPARE(QString::fromStdString(buildOutcomeSummary(outcome)).contains("saves lost"), lost);
    }

    void givesWhatItWasMeasuredToGive_data()
    {
        // The rows carry an index into measuredCases, an int, so that MeasuredCase need not be
        // made known to Qt's type system.
        QTest::addColumn<int>("index");
        // c must stay a reference: its index is worked out by subtracting the start of the array
        // from its address, and a copy would lie elsewhere.
        for (const MeasuredCase &c : measuredCases)
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(c.build, c.name)))
                << int(&c - measuredCases);
    }
    void givesWhatItWasMeasuredToGive()
    {
        QFETCH(int, index);
        const MeasuredCase &c = measuredCases[index];
        const Build *build = findBuild(c.build);
        // Checked before the pointer is used below, so that an unknown name fails its row instead
        // of crashing the whole run.
        QVERIFY(build);
        // Built for each row but scanned only when the row has no names of its own. For the 1.8
        // builds it names flash at 0x1000; for the others it holds no placed name.
        const QByteArray rom = fixtures::flashWriterRom(
            "ZZZE", namesItsFlash(c) ? writesFlash : QList<fixtures::PlacedName>());
        const RomScan scan =
            c.names ? scanOf("SAVE WRITER", QString::fromLatin1(c.names))
                    : scanRom(std::string_view(rom.constData(), std::size_t(rom.size())));
        // The whole reading is passed on, with its own restsOnSource, and not just the values as
        // in the verdict tests. The last check of this test depends on that mark.
        const BuildSectionReading section = readingOf(*build, c.file);
        BuildSurroundings surroundings;
        if (c.saveFileBytes >= 0)
            surroundings.saveFile = {SaveFileState::Presence::Present, c.saveFileBytes};
        else
            surroundings.saveFile.presence = SaveFileState::Presence::Absent;
        // The options and the mark that they come from a file are set together, because these rows
        // stand for a vbam.ini that was there.
        if (c.ownOptions) {
            surroundings.ownOptions = *c.ownOptions;
            surroundings.ownOptionsFromFile = true;
        }
        const BuildOutcome outcome = buildOutcome(*build, scan, section, surroundings);
        const QString expected = QString::fromUtf8(c.expected);
        // The word "clock" in the expected text decides whether the clock is put into the text
        // compared with it.
        QCOMPARE(described(outcome, expected.contains(QLatin1String("clock"))), expected);
        QCOMPARE(outcome.restsOnSource, c.readFromSource);
    }
};

// TestBuilds has Q_OBJECT and is declared in a .cpp file, so the .moc file has to be included
// after the class; without it, the class's meta-object code would be missing when linking.
TAMSEL_TEST_MAIN(TestBuilds)
#include "tst_builds.moc"
