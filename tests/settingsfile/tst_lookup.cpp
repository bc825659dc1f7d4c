// Finding a game's section by its header and reading it by key, as the emulator does; the
// line counter's limit.
#include "fixtures.h"
#include "settingsfile/lookup.h"

#include <QtTest>

using namespace tamsel;
using fixtures::bytesOf;
using fixtures::view;
using Outcome = LookupResult::Outcome;

// Runs whole settings files, mostly small ones built in memory, through lookupSection and checks
// its answers. The result is looked at in two ways: settings is what can be selected, while values
// keeps the text of each key's last line and what the emulator takes from it, so the two may
// differ for one line. The first pair of slots covers settings, the second covers values; the
// slots after them test the line limit, unusual codes and a complete file. No slot leaves state
// for another.
class TestLookup : public QObject {
    Q_OBJECT

private slots:
    // The first copy of the game's section, read by key as the emulator reads it.
    void readsTheFirstCopyByKey_data()
    {
        QTest::addColumn<QByteArray>("file");
        // Lines count from 1, which leaves 0 free to mean that no section was found.
        QTest::addColumn<int>("line"); // 0: not found
        QTest::addColumn<bool>("clock");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("type");
        const int none = int(FlashSize::None), k64 = int(FlashSize::K64),
                  k128 = int(FlashSize::K128);
        // The header is the second line, so the result is 2. The saveType below belongs to the
        // next section and must not leak in, hence -1.
        QTest::newRow("the stock file's Ruby")
            << QByteArray("# Ruby\n[AXVE]\nrtcEnabled=1\nflashSize=131072\n\n# Sapphire\n"
                          "[AXPE]\nsaveType=1\n")
            << 2 << true << k128 << -1;
        // Keys match letter case aside, so these spellings give the same settings as the usual
        // ones.
        QTest::newRow("the old own layout")
            << QByteArray("[AXVE]\r\nRTCenabled=1\r\nflashsize=131072\r\nsavetype=3\r\n") << 1
            << true << k128 << 3;
        QTest::newRow("64K") << QByteArray("[AXVE]\nflashSize=65536\n") << 1 << false << k64 << -1;
        QTest::newRow("header: letter case and blanks aside")
            << QByteArray("x\n \t[axve]  \nSAVETYPE = 2 \n") << 2 << false << none << 2;
        // Lines of one key override each other in order, even with other keys between them; the
        // last line counts although the file ends without an ending.
        QTest::newRow("the last line of a key counts")
            << QByteArray("[AXVE]\nsaveType=1\nflashSize=65536\nsaveType=4\nflashSize=131072") << 1
            << false << k128 << 4;
        // The last line counts even when its value is refused. There is no falling back to the
        // valid saveType=1 above it.
        QTest::newRow("a last line not valid leaves nothing selected")
            << QByteArray("[AXVE]\nsaveType=1\nsaveType=1x\n") << 1 << false << none << -1;
        QTest::newRow("saveType=5 (no save memory) selects no type")
            << QByteArray("[AXVE]\nsaveType=5\n") << 1 << false << none << -1;
        QTest::newRow("flashSize=0x10000 selects no size")
            << QByteArray("[AXVE]\nflashSize=0x10000\n") << 1 << false << none << -1;
        // 32768 is a proper number but neither of the two known sizes, so it selects none.
        QTest::newRow("a size of another value selects none")
            << QByteArray("[AXVE]\nflashSize=32768\n") << 1 << false << none << -1;
        // The clock is tested against zero, not against 1, so -3 turns it on.
        QTest::newRow("any non-zero clock is on")
            << QByteArray("[AXVE]\nrtcEnabled=-3\n") << 1 << true << none << -1;
        QTest::newRow("a clock that is not a number is off")
            << QByteArray("[AXVE]\nrtcEnabled=on\n") << 1 << false << none << -1;
        QTest::newRow("a note after the value is not valid")
            << QByteArray("[AXVE]\nsaveType=1 ;note\n") << 1 << false << none << -1;
        QTest::newRow("comments and other lines are passed over")
            << QByteArray("[AXVE]\n# saveType=1\n  ;flashSize=65536\nno equals\nuseBios=1\n"
                          "  saveType=3\n")
            << 1 << false << none << 3;
        QTest::newRow("the header as the last line is found")
            << QByteArray("x\r\n[AXVE]") << 2 << false << none << -1;
        QTest::newRow("the next header ends the section")
            << QByteArray("[AXVE]\n[AXPE]\nsaveType=1\n") << 1 << false << none << -1;
        QTest::newRow("an indented header ends it too")
            << QByteArray("[AXVE]\n  [AXPE]\nsaveType=1\n") << 1 << false << none << -1;
        // Copies are not merged. Reading stops at the second header, so its saveType=2 does not
        // override the 1.
        QTest::newRow("the first copy is shown")
            << QByteArray("[axve]\nsaveType=1\n[AXVE]\nsaveType=2\n") << 1 << false << none << 1;
        QTest::newRow("lone CR lines")
            << QByteArray("[AXVE]\rsaveType=4\r") << 1 << false << none << 4;
        QTest::newRow("the code in characters 2 to 5 is not a header")
            << QByteArray(";AXVE shares its save with BPEE\nsaveType=1\n") << 0 << false << none
            << -1;
        QTest::newRow("a header with more after it is the game's")
            << QByteArray("[AXVEE]\nsaveType=2\n[AXVE] # Ruby\nsaveType=1\n") << 3 << false << none
            << 1;
        QTest::newRow("a header after a byte order mark is the game's")
            << QByteArray("\xEF\xBB\xBF[AXVE]\nsaveType=1\n") << 1 << false << none << 1;
        // Away from the start the same three bytes are ordinary text, so the line does not begin
        // with a bracket and is no header.
        QTest::newRow("a byte order mark on a later line is no header's")
            << QByteArray("x=1\n\xEF\xBB\xBF[AXVE]\nsaveType=1\n") << 0 << false << none << -1;
        QTest::newRow("a header followed by a comment is the game's")
            << QByteArray("[AXVEE]\nsaveType=2\n[AXVE] ; Ruby\nsaveType=1\n") << 3 << false << none
            << 1;
        QTest::newRow("empty file") << QByteArray() << 0 << false << none << -1;
    }
    void readsTheFirstCopyByKey()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, line);
        QFETCH(bool, clock);
        QFETCH(int, size);
        QFETCH(int, type);
        const LookupResult result = lookupSection(view(file), "AXVE");
        // hasSection and line have to agree, so callers may use either to tell whether the game
        // was found.
        QCOMPARE(result.hasSection(), line > 0);
        QCOMPARE(result.line, line);
        // The extra parentheses keep the commas between the braces from being read by the
        // preprocessor as more macro arguments.
        QCOMPARE(result.settings, (GameSettings{clock, FlashSize(size), SaveType(type)}));
    }

    // What the emulator takes from the same section, keys the window does not show included:
    // each key's last line as written, and its value when the emulator takes it.
    void tellsWhatTheEmulatorTakes_data()
    {
        QTest::addColumn<QByteArray>("file");
        // The value of each key's last line, in the order rtcEnabled, flashSize, saveType,
        // mirroringEnabled; "-": the key has no line.
        QTest::addColumn<QStringList>("written");
        // The four number columns use a value no taken setting can have as their "not taken" mark:
        // 0 for the flash size, -1 for the others, where 0 is itself a valid value.
        QTest::addColumn<int>("rtc");       // -1: not taken
        QTest::addColumn<int>("flash");     // 0: not taken
        QTest::addColumn<int>("type");      // -1: not taken
        QTest::addColumn<int>("mirroring"); // -1: not taken
        QTest::addColumn<bool>("otherCase");
        QTest::newRow("the stock file's spellings")
            << QByteArray("[AXVE]\nrtcEnabled=1\nflashSize=131072\nmirroringEnabled=1\n")
            << QStringList{"1", "131072", "-", "1"} << 1 << 131072 << -1 << 1 << false;
        // Here 5 is taken as a value, whereas the same line selects no type in the settings tested
        // above.
        QTest::newRow("no save memory")
            << QByteArray("[AXVE]\nsaveType=5\n") << QStringList{"-", "-", "5", "-"} << -1 << 0 << 5
            << -1 << false;
        // All three lines are there but refused, so their text is kept as written while their
        // values stay empty.
        QTest::newRow("values that do not count")
            << QByteArray("[AXVE]\nflashSize=0x10000\nsaveType=6\nmirroringEnabled=2\n")
            << QStringList{"-", "0x10000", "6", "2"} << -1 << 0 << -1 << -1 << false;
        // The blanks around " 2 ; SRAM " are dropped but the note is kept, and it makes the value
        // invalid. For rtcEnabled the later 0 replaces the 1, and 0 is taken as off, not as
        // absent.
        QTest::newRow("the last line counts, taken or not")
            << QByteArray("[AXVE]\nsaveType=1\nrtcEnabled=1\n saveType = 2 ; SRAM \nrtcEnabled=0\n")
            << QStringList{"0", "-", "2 ; SRAM", "-"} << 0 << 0 << -1 << -1 << false;
        QTest::newRow("clock off")
            << QByteArray("[AXVE]\nrtcEnabled=0\n") << QStringList{"0", "-", "-", "-"} << 0 << 0
            << -1 << -1 << false;
        QTest::newRow("the old own layout is in other letter case")
            << QByteArray("[AXVE]\nRTCenabled=1\nflashsize=131072\nsavetype=3\n")
            << QStringList{"1", "131072", "3", "-"} << 1 << 131072 << 3 << -1 << true;
        // The key is spelled as usual here, so the header alone is enough to set the flag.
        QTest::newRow("a header in other letter case")
            << QByteArray("[axve]\nsaveType=1\n") << QStringList{"-", "-", "1", "-"} << -1 << 0 << 1
            << -1 << true;
        // Only the four keys listed above can raise the flag; useBios is not among them.
        QTest::newRow("other keys in any letter case do not matter")
            << QByteArray("[AXVE]\nUSEBIOS=1\n") << QStringList{"-", "-", "-", "-"} << -1 << 0 << -1
            << -1 << false;
    }
    void tellsWhatTheEmulatorTakes()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, written);
        QFETCH(int, rtc);
        QFETCH(int, flash);
        QFETCH(int, type);
        QFETCH(int, mirroring);
        QFETCH(bool, otherCase);
        // Fills one expected setting. It is generic because the four settings hold values of
        // different types. A key without a line keeps its default raw text, so "-" is never
        // expected as text.
        const auto line = [&](auto &setting, qsizetype key, auto taken) {
            setting.present = written[key] != QLatin1String("-");
            if (setting.present)
                setting.raw = written[key].toStdString();
            setting.value = taken;
        };
        SectionValues expected;
        // Three cases from one int: 1 becomes true, 0 becomes false and -1 becomes an empty
        // optional. Off and not taken must stay apart.
        line(expected.rtcEnabled, 0, rtc >= 0 ? std::optional(rtc == 1) : std::nullopt);
        line(expected.flashSize, 1,
             flash == 65536    ? std::optional(FlashSize::K64)
             : flash == 131072 ? std::optional(FlashSize::K128)
                               : std::nullopt);
        line(expected.saveType, 2, type >= 0 ? std::optional(SaveType(type)) : std::nullopt);
        line(expected.mirroringEnabled, 3,
             mirroring >= 0 ? std::optional(mirroring == 1) : std::nullopt);
        expected.otherLetterCase = otherCase;
        const LookupResult result = lookupSection(view(file), "AXVE");
        QVERIFY(result.hasSection());
        // The whole structure is compared, so a row checks presence, raw text, value and the
        // letter case flag of all keys together.
        QCOMPARE(result.values, expected);
    }

    void headerWithinTheLineLimitOnly()
    {
        const std::string filler = joinLines(Lines(32766, "# filler"));
        // The header on line 32767 is still found.
        LookupResult result = lookupSection(filler + "[AXVE]\r\nsaveType=2\r\n", "AXVE");
        QCOMPARE(result.outcome, LookupResult::Outcome::Found);
        QCOMPARE(result.line, 32767);
        QCOMPARE(result.settings.saveType, SaveType::Sram);

        // On line 32768 it is past the counter: overflow, as for any longer file without it.
        result = lookupSection(filler + "#\r\n[AXVE]\r\nsaveType=2\r\n", "AXVE");
        QCOMPARE(result.outcome, LookupResult::Outcome::Overflow);
        QCOMPARE(result.linesExamined, 32767);

        // 32767 lines without it are simply not found.
        result = lookupSection(filler + "#\n", "AXVE");
        QCOMPARE(result.outcome, LookupResult::Outcome::NotFound);
        // The count is the same as in the overflow case, so only the outcome tells a file that
        // ended in time from one that went on.
        QCOMPARE(result.linesExamined, 32767);
    }

    void codeOfSpacesAndZeroBytesIsLookedUpUnchanged()
    {
        // The four blanks and the four zero bytes are two different codes, and neither may be
        // trimmed or cut short on the way to the comparison.
        static const char bytes[] = "x\r\n[    ]\r\nsaveType=1\r\n[\0\0\0\0]\r\nsaveType=2\r\n";
        // The size is given because building the string from the pointer alone would stop at the
        // first zero byte; the 1 taken off is the literal's own terminator.
        const std::string file(bytes, sizeof bytes - 1);
        QCOMPARE(lookupSection(file, "    ").line, 2);
        QCOMPARE(lookupSection(file, "    ").settings.saveType, SaveType::Eeprom);
        // The code is built by count for the same reason: a literal of zero bytes would convert to
        // an empty string.
        QCOMPARE(lookupSection(file, std::string(4, '\0')).line, 4);
        QCOMPARE(lookupSection(file, std::string(4, '\0')).settings.saveType, SaveType::Sram);
    }

    // The emulator's own file: every game's header is found at its line, and its settings
    // read as the emulator reads them.
    void readsTheEmulatorsOwnFile()
    {
        TAMSEL_REQUIRE_SHARED_FIXTURE();
        const QByteArray bytes = fixtures::readFile(fixtures::sharedSettingsFile());
        const Lines lines = splitLines(view(bytes));
        int headers = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string &line = lines[i];
            // Only lines of exactly six bytes, a bracketed code of four, are tried. This also
            // makes the substr below stay within the line.
            if (line.size() != 6 || line.front() != '[' || line.back() != ']')
                continue;
            ++headers;
            const LookupResult result = lookupSection(view(bytes), line.substr(1, 4));
            // i counts from 0 and the result from 1. Because lookup reports the first copy, this
            // also fails if a code heads a second section further down.
            QCOMPARE(result.line, int(i) + 1);
        }
        // Guards the loop itself: if no line had passed the filter, the comparisons inside would
        // never have run and the test would pass empty.
        QCOMPARE(headers, 105);

        const auto shown = [&](const char *code) {
            return lookupSection(view(bytes), code).settings;
        };
        QCOMPARE(shown("AXVE"), (GameSettings{true, FlashSize::K128, SaveType::None})); // Ruby
        QCOMPARE(shown("ALFP"), (GameSettings{false, FlashSize::None, SaveType::Eeprom}));
        QCOMPARE(shown("A2YE"), (GameSettings{false, FlashSize::None, SaveType::None}));
        // Two spellings of one code have to lead to the same section, as header letter case does
        // not matter.
        QCOMPARE(shown("AR8E"), shown("AR8e"));
        // The settings of this game, checked above, show no type, yet its line is present and
        // taken: the difference between unselected and unwritten is found only in values.
        QCOMPARE(lookupSection(view(bytes), "A2YE").values.saveType.value, SaveType::NoSaveMemory);
        QCOMPARE(lookupSection(view(bytes), "FADE").values.mirroringEnabled.value, true);
    }
};

// As no application object is created, the fixtures used here have to work without one.
QTEST_APPLESS_MAIN(TestLookup)
#include "tst_lookup.moc"
