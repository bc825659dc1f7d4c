// Finding a game's section: the match on characters 2 to 5 of any line, the three setting
// lines by position, and the line counter's limit.
#include "fixtures.h"
#include "settingsfile/lookup.h"

#include <QtTest>

using namespace tamsel;
using fixtures::bytesOf;
using fixtures::view;
using Outcome = LookupResult::Outcome;

class TestLookup : public QObject {
    Q_OBJECT

private slots:
    void findsTheSection_data()
    {
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("settingLines");
        const QStringList section{"[AXVE]", "RTCenabled=1", "flashSize=65536", "savetype=2"};
        const QStringList three{"RTCenabled=1", "flashSize=65536", "savetype=2"};

        QTest::newRow("header on line 1") << section << int(Outcome::Found) << 1 << three;
        QTest::newRow("after other lines")
            << (QStringList{"# comment", "", "[AXPE]", "savetype=1"} + section)
            << int(Outcome::Found) << 5 << three;
        QTest::newRow("other letter case not found")
            << QStringList{"[axve]", "RTCenabled=1", "flashSize=65536", "savetype=2"}
            << int(Outcome::NotFound) << 0 << QStringList{"", "", ""};
        QTest::newRow("code without brackets found")
            << QStringList{"xAXVE", "a", "b", "c"} << int(Outcome::Found) << 1
            << QStringList{"a", "b", "c"};
        QTest::newRow("comment after the bracket found")
            << QStringList{"[AXVE] ; Ruby", "a", "b", "c"} << int(Outcome::Found) << 1
            << QStringList{"a", "b", "c"};
        QTest::newRow("first of two sections wins")
            << QStringList{"[AXVE]", "1", "2", "3", "[AXVE]", "4", "5", "6"} << int(Outcome::Found)
            << 1 << QStringList{"1", "2", "3"};
        QTest::newRow("two setting lines then another header")
            << QStringList{"[AXVE]", "RTCenabled=0", "flashsize=131072", "[AXPE]"}
            << int(Outcome::Found) << 1
            << QStringList{"RTCenabled=0", "flashsize=131072", "[AXPE]"};
        QTest::newRow("fewer than three lines after the match")
            << QStringList{"[AXVE]", "RTCenabled=1", "flashSize=65536"} << int(Outcome::TooFewLines)
            << 1 << QStringList{"", "", ""};
        QTest::newRow("match on the last line")
            << QStringList{"x", "[AXVE]"} << int(Outcome::TooFewLines) << 2
            << QStringList{"", "", ""};
        QTest::newRow("empty file")
            << QStringList{} << int(Outcome::NotFound) << 0 << QStringList{"", "", ""};
        QTest::newRow("short lines are passed over")
            << QStringList{"", "[", "[AX", "[AXV"} << int(Outcome::NotFound) << 0
            << QStringList{"", "", ""};
    }
    void findsTheSection()
    {
        QFETCH(QStringList, file);
        QFETCH(int, outcome);
        QFETCH(int, line);
        QFETCH(QStringList, settingLines);
        const LookupResult result = lookupSection(fixtures::linesOf(file), "AXVE");
        QCOMPARE(int(result.outcome), outcome);
        QCOMPARE(result.line, line);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(QString::fromStdString(result.settingLines[i]), settingLines[i]);
    }

    // The first copy of the game's section, read by key as the emulator reads it.
    void readsTheFirstCopyByKey_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("line"); // 0: not found
        QTest::addColumn<bool>("clock");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("type");
        const int none = int(FlashSize::None), k64 = int(FlashSize::K64),
                  k128 = int(FlashSize::K128);
        QTest::newRow("the stock file's Ruby")
            << QByteArray("# Ruby\n[AXVE]\nrtcEnabled=1\nflashSize=131072\n\n# Sapphire\n"
                          "[AXPE]\nsaveType=1\n")
            << 2 << true << k128 << -1;
        QTest::newRow("the old own layout")
            << QByteArray("[AXVE]\r\nRTCenabled=1\r\nflashsize=131072\r\nsavetype=3\r\n") << 1
            << true << k128 << 3;
        QTest::newRow("64K") << QByteArray("[AXVE]\nflashSize=65536\n") << 1 << false << k64 << -1;
        QTest::newRow("header: letter case and blanks aside")
            << QByteArray("x\n \t[axve]  \nSAVETYPE = 2 \n") << 2 << false << none << 2;
        QTest::newRow("the last line of a key counts")
            << QByteArray("[AXVE]\nsaveType=1\nflashSize=65536\nsaveType=4\nflashSize=131072") << 1
            << false << k128 << 4;
        QTest::newRow("a last line not valid leaves nothing selected")
            << QByteArray("[AXVE]\nsaveType=1\nsaveType=1x\n") << 1 << false << none << -1;
        QTest::newRow("saveType=5 (no save memory) selects no type")
            << QByteArray("[AXVE]\nsaveType=5\n") << 1 << false << none << -1;
        QTest::newRow("flashSize=0x10000 selects no size")
            << QByteArray("[AXVE]\nflashSize=0x10000\n") << 1 << false << none << -1;
        QTest::newRow("a size of another value selects none")
            << QByteArray("[AXVE]\nflashSize=32768\n") << 1 << false << none << -1;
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
        QTest::newRow("the first copy is shown")
            << QByteArray("[axve]\nsaveType=1\n[AXVE]\nsaveType=2\n") << 1 << false << none << 1;
        QTest::newRow("lone CR lines")
            << QByteArray("[AXVE]\rsaveType=4\r") << 1 << false << none << 4;
        QTest::newRow("the code in characters 2 to 5 is not a header")
            << QByteArray(";AXVE shares its save with BPEE\nsaveType=1\n") << 0 << false << none
            << -1;
        QTest::newRow("a header with more after it is not the game's")
            << QByteArray("[AXVE] ; Ruby\nsaveType=1\n[AXVEE]\nsaveType=2\n") << 0 << false << none
            << -1;
        QTest::newRow("empty file") << QByteArray() << 0 << false << none << -1;
    }
    void readsTheFirstCopyByKey()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, line);
        QFETCH(bool, clock);
        QFETCH(int, size);
        QFETCH(int, type);
        const SectionLookup result = lookupSection(view(file), "AXVE");
        QCOMPARE(result.found(), line > 0);
        QCOMPARE(result.line, line);
        QCOMPARE(result.settings, (GameSettings{clock, FlashSize(size), SaveType(type)}));
    }

    // What the emulator takes from the same section, keys the window does not show included.
    void tellsWhatTheEmulatorTakes_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("rtc");       // -1: not taken
        QTest::addColumn<int>("flash");     // 0: not taken
        QTest::addColumn<int>("type");      // -1: not taken
        QTest::addColumn<int>("mirroring"); // -1: not taken
        QTest::addColumn<bool>("otherCase");
        QTest::newRow("the stock file's spellings")
            << QByteArray("[AXVE]\nrtcEnabled=1\nflashSize=131072\nmirroringEnabled=1\n") << 1
            << 131072 << -1 << 1 << false;
        QTest::newRow("no save memory")
            << QByteArray("[AXVE]\nsaveType=5\n") << -1 << 0 << 5 << -1 << false;
        QTest::newRow("values that do not count")
            << QByteArray("[AXVE]\nflashSize=0x10000\nsaveType=6\nmirroringEnabled=2\n") << -1 << 0
            << -1 << -1 << false;
        QTest::newRow("clock off")
            << QByteArray("[AXVE]\nrtcEnabled=0\n") << 0 << 0 << -1 << -1 << false;
        QTest::newRow("the old own layout is in other letter case")
            << QByteArray("[AXVE]\nRTCenabled=1\nflashsize=131072\nsavetype=3\n") << 1 << 131072
            << 3 << -1 << true;
        QTest::newRow("a header in other letter case")
            << QByteArray("[axve]\nsaveType=1\n") << -1 << 0 << 1 << -1 << true;
        QTest::newRow("other keys in any letter case do not matter")
            << QByteArray("[AXVE]\nUSEBIOS=1\n") << -1 << 0 << -1 << -1 << false;
    }
    void tellsWhatTheEmulatorTakes()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, rtc);
        QFETCH(int, flash);
        QFETCH(int, type);
        QFETCH(int, mirroring);
        QFETCH(bool, otherCase);
        SectionValues expected;
        if (rtc >= 0)
            expected.rtcEnabled = rtc == 1;
        if (flash > 0)
            expected.flashSize = flash;
        if (type >= 0)
            expected.saveType = type;
        if (mirroring >= 0)
            expected.mirroringEnabled = mirroring == 1;
        expected.otherLetterCase = otherCase;
        const SectionLookup result = lookupSection(view(file), "AXVE");
        QVERIFY(result.found());
        QCOMPARE(result.values, expected);
    }

    void headerWithinTheLineLimitOnly()
    {
        const std::string filler = joinLines(Lines(32766, "# filler"));
        // The header on line 32767 is still found.
        SectionLookup result = lookupSection(filler + "[AXVE]\r\nsaveType=2\r\n", "AXVE");
        QCOMPARE(result.outcome, SectionLookup::Outcome::Found);
        QCOMPARE(result.line, 32767);
        QCOMPARE(result.settings.saveType, SaveType::Sram);

        // On line 32768 it is past the counter: overflow, as for any longer file without it.
        result = lookupSection(filler + "#\r\n[AXVE]\r\nsaveType=2\r\n", "AXVE");
        QCOMPARE(result.outcome, SectionLookup::Outcome::Overflow);
        QCOMPARE(result.linesExamined, 32767);

        // 32767 lines without it are simply not found.
        result = lookupSection(filler + "#\n", "AXVE");
        QCOMPARE(result.outcome, SectionLookup::Outcome::NotFound);
        QCOMPARE(result.linesExamined, 32767);
    }

    void codeOfSpacesAndZeroBytesIsLookedUpUnchanged()
    {
        const Lines lines{"x    ", "a", "b", "c", std::string("[\0\0\0\0]", 6), "d", "e", "f"};
        QCOMPARE(lookupSection(lines, "    ").line, 1);
        QCOMPARE(lookupSection(lines, std::string(4, '\0')).line, 5);
    }

    void countsAtMost32767Lines()
    {
        Lines lines(32767, "# filler");
        // 32767 lines without a match are simply not found.
        LookupResult result = lookupSection(lines, "AXVE");
        QCOMPARE(result.outcome, Outcome::NotFound);
        QCOMPARE(result.linesExamined, 32767);

        // A match on the last countable line is still found.
        Lines reachable = lines;
        reachable.back() = "[AXVE]";
        reachable.insert(reachable.end(), {"RTCenabled=1", "flashSize=65536", "savetype=0"});
        result = lookupSection(reachable, "AXVE");
        QCOMPARE(result.outcome, Outcome::Found);
        QCOMPARE(result.line, 32767);

        // A 32768th line would pass the counter: overflow, even when that line matches.
        lines.push_back("[AXVE]");
        lines.insert(lines.end(), {"RTCenabled=1", "flashSize=65536", "savetype=0"});
        QCOMPARE(lookupSection(lines, "AXVE").outcome, Outcome::Overflow);
    }

    // The emulator's own file: every section header is found at its line, and its settings
    // read as the exact comparisons say.
    void readsTheEmulatorsOwnFile()
    {
        TAMSEL_REQUIRE_SHARED_FIXTURE();
        const QByteArray bytes = fixtures::readFile(fixtures::sharedSettingsFile());
        const Lines lines =
            splitLines(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        QVERIFY(lines.size() > 400);

        int headers = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string &line = lines[i];
            if (line.size() != 6 || line.front() != '[' || line.back() != ']')
                continue;
            const std::string code = line.substr(1, 4);
            if (findCodeLine(lines, code) != int(i))
                continue; // a code that stands earlier in the file is found there instead
            ++headers;
            const LookupResult result = lookupSection(lines, code);
            QCOMPARE(result.line, int(i) + 1);
        }
        QVERIFY(headers > 100);

        // "[AXVE]" is followed by rtcEnabled=1 and flashSize=131072: other text for this program.
        const LookupResult ruby = lookupSection(lines, "AXVE");
        QCOMPARE(ruby.outcome, Outcome::Found);
        QCOMPARE(ruby.settingLines[0], std::string("rtcEnabled=1"));
        const GameSettings settings = ruby.settings();
        QCOMPARE(settings.realTimeClock, false);
        QCOMPARE(settings.flashSize, FlashSize::K128);
        QCOMPARE(settings.saveType, SaveType::EepromSensor);

        // "[ALFP]" has one setting line; a blank line and a comment follow as lines 2 and 3.
        const LookupResult goku = lookupSection(lines, "ALFP");
        QCOMPARE(goku.outcome, Outcome::Found);
        QCOMPARE(goku.settingLines[0], std::string("saveType=1"));
        QCOMPARE(goku.settingLines[1], std::string(""));
    }
};

QTEST_APPLESS_MAIN(TestLookup)
#include "tst_lookup.moc"
