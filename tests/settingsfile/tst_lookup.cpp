// Finding a game's section: the match on characters 2 to 5 of any line, the three setting
// lines by position, and the line counter's limit.
#include "fixtures.h"
#include "settingsfile/lookup.h"

#include <QtTest>

using namespace tamsel;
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
