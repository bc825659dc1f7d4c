// Saving many games' sections in one pass: the same rule as a save of one, for each game at
// once; the same file as one save after another; and the line limit.
#include "settingsfile/lookup.h"
#include "settingsfile/save.h"

#include "fixtures.h"

#include <QtTest>

using namespace tamsel;
using fixtures::bytesOf;
using fixtures::view;

namespace {

// A game's settings, from its place in a list: every clock, size and type comes round.
GameSettings settingsNumbered(std::size_t i)
{
    return GameSettings{i % 2 == 1, FlashSize(i % 3), SaveType(int(i % 6) - 1)};
}

// The writes of "CODE:clock,size,type" texts, the codes kept alive in `codes`.
std::vector<SectionWrite> writesOf(const QStringList &texts, std::vector<std::string> &codes)
{
    codes.clear();
    codes.reserve(std::size_t(texts.size()));
    std::vector<SectionWrite> writes;
    for (const QString &text : texts) {
        const QStringList parts = text.split(QLatin1Char(':'));
        const QStringList values = parts[1].split(QLatin1Char(','));
        codes.push_back(parts[0].toStdString());
        writes.push_back({codes.back(),
                          GameSettings{values[0] == QLatin1String("1"),
                                       FlashSize(values[1].toInt()), SaveType(values[2].toInt())}});
    }
    return writes;
}

// The header codes of a file, in order.
std::vector<std::string> headerCodes(std::string_view file)
{
    std::vector<std::string> codes;
    for (const std::string &line : splitLines(file)) {
        if (line.size() == 6 && line.front() == '[' && line.back() == ']')
            codes.push_back(line.substr(1, 4));
    }
    return codes;
}

} // namespace

class TestSaveSections : public QObject {
    Q_OBJECT

private slots:
    // Sizes: 0 none, 1 64K, 2 128K; types: -1 none, 0 to 4.
    void writesEachGameBySaveRule_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("LF file: comments between sections stay, kept keys follow each game")
            << QByteArray("# top\n[AXVE]\nrtcEnabled=0\nuseBios=1\n\n; Sapphire\n[AXPE]\n"
                          "saveType=0\n# end\n[BPEE]\nsaveType=3\n")
            << QStringList{"AXVE:1,2,3", "AXPE:1,2,3"}
            << QByteArray("# top\n\n; Sapphire\n# end\n[BPEE]\nsaveType=3\n"
                          "[AXVE]\nrtcEnabled=1\nflashSize=131072\nsaveType=3\nuseBios=1\n"
                          "[AXPE]\nrtcEnabled=1\nflashSize=131072\nsaveType=3\n");
        QTest::newRow("CR LF file, a game it lacks appended after the one it has")
            << QByteArray("[A2YE]\r\nsaveType=5\r\n[AXVE]\r\nsaveType=1\r\n")
            << QStringList{"AXVE:0,0,2", "BPEE:1,2,3"}
            << QByteArray("[A2YE]\r\nsaveType=5\r\n[AXVE]\r\nrtcEnabled=0\r\nsaveType=2\r\n"
                          "[BPEE]\r\nrtcEnabled=1\r\nflashSize=131072\r\nsaveType=3\r\n");
        QTest::newRow("headers with more after them, and a code holding a bracket")
            << QByteArray("[AXVE] # Ruby\nsaveType=1\n[AX]V]x\nuseBios=1\n[BPEE]\n")
            << QStringList{"AXVE:1,2,3", "AX]V:0,0,2"}
            << QByteArray("[BPEE]\n[AXVE]\nrtcEnabled=1\nflashSize=131072\nsaveType=3\n"
                          "[AX]V]\nrtcEnabled=0\nsaveType=2\nuseBios=1\n");
        QTest::newRow("copies of two games interleaved, in other letter case, all go")
            << QByteArray("x\n[AXVE]\nmirroringEnabled=1\n[AXPE]\nuseBios=0\n[axve]\n"
                          "useBios=1\n[Axpe]\nsaveType=4\n[BPEE]\n")
            << QStringList{"AXPE:0,0,-1", "AXVE:0,0,1"}
            << QByteArray("x\n[BPEE]\n[AXPE]\nrtcEnabled=0\nuseBios=0\n"
                          "[AXVE]\nrtcEnabled=0\nsaveType=1\nmirroringEnabled=1\nuseBios=1\n");
        QTest::newRow("the ending comes from the first line outside every game's copies")
            << QByteArray("[AXVE]\r\nsaveType=1\r\n[AXPE]\r\nsaveType=1\r\n# kept\n")
            << QStringList{"AXVE:0,0,1", "AXPE:0,0,2"}
            << QByteArray("# kept\n[AXVE]\nrtcEnabled=0\nsaveType=1\n"
                          "[AXPE]\nrtcEnabled=0\nsaveType=2\n");
        QTest::newRow("nothing outside the games' copies: CR LF")
            << QByteArray("[AXVE]\nsaveType=1\n[AXPE]\nsaveType=1\n")
            << QStringList{"AXPE:0,0,2", "AXVE:0,0,1"}
            << QByteArray("[AXPE]\r\nrtcEnabled=0\r\nsaveType=2\r\n"
                          "[AXVE]\r\nrtcEnabled=0\r\nsaveType=1\r\n");
        QTest::newRow("an unended last line is ended, a kept line keeps its own ending")
            << QByteArray("x\n[AXVE]\nuseBios=1\r\n[AXPE]\nmirroringEnabled=0")
            << QStringList{"AXPE:0,0,-1", "AXVE:1,1,0"}
            << QByteArray("x\n[AXPE]\nrtcEnabled=0\nmirroringEnabled=0\n"
                          "[AXVE]\nrtcEnabled=1\nflashSize=65536\nsaveType=0\nuseBios=1\r\n");
        QTest::newRow("a game named twice is written once, where and as its last write says")
            << QByteArray("x\n[AXVE]\nuseBios=1\n")
            << QStringList{"AXVE:0,0,1", "AXPE:0,0,2", "axve:1,0,3"}
            << QByteArray("x\n[AXPE]\nrtcEnabled=0\nsaveType=2\n"
                          "[axve]\nrtcEnabled=1\nsaveType=3\nuseBios=1\n");
        QTest::newRow("a header with a comment after it is found in the same pass")
            << QByteArray("x\n[AXVE] ; Ruby\nuseBios=1\n[AXPE]\t;Sapphire\nsaveType=1\n")
            << QStringList{"AXVE:0,0,1", "AXPE:0,0,2"}
            << QByteArray("x\n[AXVE]\nrtcEnabled=0\nsaveType=1\nuseBios=1\n"
                          "[AXPE]\nrtcEnabled=0\nsaveType=2\n");
        QTest::newRow("no writes: the file as it is")
            << QByteArray("x\n[AXVE]\nsaveType=1") << QStringList{}
            << QByteArray("x\n[AXVE]\nsaveType=1\n");
    }
    void writesEachGameBySaveRule()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, writes);
        QFETCH(QByteArray, saved);
        std::vector<std::string> codes;
        const std::vector<SectionWrite> list = writesOf(writes, codes);
        const SectionsSaveResult result = saveSections(view(file), list);
        QCOMPARE(result.outcome, SaveResult::Outcome::Written);
        QCOMPARE(bytesOf(result.bytes), saved);

        // Each game reads back as written, at the line given for it; a second save changes
        // nothing.
        QCOMPARE(result.sections.size(), list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            const LookupResult back = lookupSection(result.bytes, list[i].gameCode);
            QVERIFY(back.hasSection());
            QCOMPARE(back.line, result.sections[i].sectionLine);
            GameSettings last = list[i].settings; // the last write of the game's code
            for (const SectionWrite &later : list) {
                if (QByteArray(later.gameCode.data(), qsizetype(later.gameCode.size())).toLower()
                    == QByteArray(list[i].gameCode.data(), qsizetype(list[i].gameCode.size()))
                           .toLower())
                    last = later.settings;
            }
            QCOMPARE(back.settings, last);
            QCOMPARE(result.sections[i].replaced,
                     lookupSection(view(file), list[i].gameCode).hasSection());
        }
        QCOMPARE(saveSections(result.bytes, list).bytes, result.bytes);
    }

    // Every game of the emulator's own file at once, each with other settings, gives the file
    // that one save after another gives, and one write the file one save gives.
    void equalsOneSaveAfterAnother()
    {
        TAMSEL_REQUIRE_SHARED_FIXTURE();
        const QByteArray stock = fixtures::readFile(fixtures::sharedSettingsFile());
        const std::vector<std::string> codes = headerCodes(view(stock));
        QCOMPARE(codes.size(), std::size_t(105));
        // All of them, every third one backwards, and one.
        std::vector<std::vector<std::string>> choices{codes, {}, {codes[40]}};
        for (std::size_t i = codes.size(); i-- > 0;) {
            if (i % 3 == 0)
                choices[1].push_back(codes[i]);
        }
        choices[1].push_back("ZZZZ"); // not in the file
        for (const std::vector<std::string> &chosen : choices) {
            std::vector<SectionWrite> writes;
            std::string oneByOne(view(stock));
            std::vector<int> lines;
            for (std::size_t i = 0; i < chosen.size(); ++i) {
                writes.push_back({chosen[i], settingsNumbered(i)});
                const SaveResult single = saveSection(oneByOne, chosen[i], settingsNumbered(i));
                QCOMPARE(single.outcome, SaveResult::Outcome::Written);
                oneByOne = single.bytes;
                lines.push_back(single.sectionLine);
            }
            const SectionsSaveResult atOnce = saveSections(view(stock), writes);
            QCOMPARE(atOnce.outcome, SaveResult::Outcome::Written);
            QCOMPARE(bytesOf(atOnce.bytes), bytesOf(oneByOne));
            // Each header's line, as the file finally stands.
            for (std::size_t i = 0; i < chosen.size(); ++i)
                QCOMPARE(atOnce.sections[i].sectionLine,
                         lookupSection(atOnce.bytes, chosen[i]).line);
            QCOMPARE(atOnce.sections.back().sectionLine, lines.back());
        }
    }

    // A ROM's code bytes may hold a line break: the header then stands on two lines, and the
    // next game's header one further down.
    void countsTheLinesOfAHeaderHoldingALineBreak()
    {
        const std::string file = "x\n";
        const SectionWrite writes[] = {{"A\nBC", GameSettings{}}, {"AXVE", GameSettings{}}};
        const SectionsSaveResult result = saveSections(file, writes);
        QCOMPARE(bytesOf(result.bytes),
                 QByteArray("x\n[A\nBC]\nrtcEnabled=0\n[AXVE]\nrtcEnabled=0\n"));
        QCOMPARE(result.sections[0].sectionLine, 2);
        QCOMPARE(result.sections[1].sectionLine, 5);
        QCOMPARE(lookupSection(result.bytes, "AXVE").line, 5);
    }

    void refusesAHeaderPastTheLastCountableLine()
    {
        // 32767 lines, 1000 sections of four lines among them, each written again in four
        // lines: the last header stands on line 32764.
        Lines lines(32767, "# filler");
        std::vector<std::string> codes;
        for (int i = 0; i < 1000; ++i) {
            codes.push_back(QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0')).toStdString());
            lines[std::size_t(i) * 30] = "[" + codes.back() + "]";
            lines[std::size_t(i) * 30 + 1] = "rtcEnabled=0";
            lines[std::size_t(i) * 30 + 2] = "flashSize=65536";
            lines[std::size_t(i) * 30 + 3] = "saveType=2";
        }
        const std::string file = joinLines(lines);
        std::vector<SectionWrite> writes;
        for (const std::string &code : codes)
            writes.push_back({code, GameSettings{true, FlashSize::K128, SaveType::Flash}});
        const SectionsSaveResult fits = saveSections(file, writes);
        QCOMPARE(fits.outcome, SaveResult::Outcome::Written);
        QCOMPARE(countLines(fits.bytes), std::size_t(32767));
        QCOMPARE(fits.sections.back().sectionLine, 32764);

        // One game more, with no section yet, would start on line 32768.
        writes.push_back({"ZZZZ", GameSettings{}});
        const SectionsSaveResult over = saveSections(file, writes);
        QCOMPARE(over.outcome, SaveResult::Outcome::TooManyLines);
        QVERIFY(over.bytes.empty());
    }
};

QTEST_APPLESS_MAIN(TestSaveSections)
#include "tst_savesections.moc"
