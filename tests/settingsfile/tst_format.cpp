// Line reading and counting, setting lines, headers, and the section as a save composes it.
#include "files/errors.h"
#include "settingsfile/format.h"
#include "settingsfile/lines.h"
#include "settingsfile/reading.h"
#include "settingsfile/sections.h"
#include "settingsfile/settingline.h"

#include "fixtures.h"

#include <QtTest>

using namespace tamsel;

// Table-driven Qt tests that pin down how settings text is cut into lines, parsed, matched by
// header and put back together. QTest runs the private slots; one whose name ends in _data fills
// the rows that its partner fetches by column name with QFETCH, so columns, streamed values and
// fetches have to change together. Some functions are checked against each other: splitting is the
// reference for counting, and reading is the reference for composing. The class has no fields, so
// the slots share no state and can run alone.
class TestFormat : public QObject {
    Q_OBJECT

private slots:
    void splitsLines_data()
    {
        // The input is a QByteArray and not a QString because the rows need exact bytes, among
        // them zero bytes and bare endings.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        // An ending closes a line, it does not separate two. So no bytes give no lines at all,
        // while a single ending, in a later row, gives one empty line.
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("last line unended") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("lone lf") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("lone cr") << QByteArray("a\rb\r") << QStringList{"a", "b"};
        // Only CR followed by LF is a pair. In the order LF, CR each ends a line of its own, which
        // leaves an empty line between "a" and "b".
        QTest::newRow("lf cr is two endings") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        QTest::newRow("blank lines kept") << QByteArray("\r\n\r\nx") << QStringList{"", "", "x"};
        QTest::newRow("only an ending") << QByteArray("\r\n") << QStringList{""};
        // The explicit lengths are needed: without them both literals would be taken to end at the
        // zero byte, and the row would test a plain "a".
        QTest::newRow("nul bytes are text")
            << QByteArray("a\0b\r\n", 5) << QStringList{QString::fromLatin1("a\0b", 3)};
    }
    void splitsLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        // The view is given its size, so a zero byte in the row does not cut the input short.
        QCOMPARE(fixtures::listOf(splitLines(std::string_view(bytes.constData(), bytes.size()))),
                 lines);
    }

    void writesEveryLineWithCrLf()
    {
        // The empty string in the middle becomes a bare CR LF, and the last line gets its ending
        // too.
        QCOMPARE(joinLines(Lines{"[AXVE]", "", "RTCenabled=1"}),
                 std::string("[AXVE]\r\n\r\nRTCenabled=1\r\n"));
        // No lines give no bytes, not a lone ending; this mirrors the empty file in the splitting
        // rows.
        QCOMPARE(joinLines(Lines{}), std::string());
        // Bytes outside ASCII are copied as they are.
        const std::string latin = "# Pok\xe9mon \xff";
        // The LF that went in comes out as CR LF: splitting drops the kind of ending, so a round
        // trip normalises it while the text stays byte for byte.
        QCOMPARE(joinLines(splitLines(latin + "\n")), latin + "\r\n");
    }

    void countsLinesAsTheReaderSplitsThem_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray line = "[AXVE] a line of some length";
        // The expected count is not a column here, since the test takes it from splitLines.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one unended") << QByteArray("a");
        QTest::newRow("crlf across blocks") << (line + "\r\n").repeated(40);
        QTest::newRow("lf") << (line + "\n").repeated(7) + "tail";
        QTest::newRow("lone cr") << (line + "\r").repeated(7);
        // The CR is byte 15, the last of the first 16, and the LF is byte 16. A counter that looks
        // at blocks singly would see two endings where there is one.
        QTest::newRow("cr at a block's end, lf after it") << QByteArray(15, 'x') + "\r\n" + line;
        // Here the block ends in a CR and no byte follows, so the CR has to count by itself.
        QTest::newRow("cr as the last byte of a block") << QByteArray(15, 'x') + "\r";
        QTest::newRow("lf cr") << QByteArray("a\n\r") + QByteArray(20, '\n');
        // The "a" is byte 30, so the first CR closes the second block at byte 31. The endings are
        // CR, CR LF, CR, CR LF, LF and CR: six lines from nine bytes.
        QTest::newRow("cr cr lf") << QByteArray(30, 'x') + "a\r\r\n\r\r\n\n\r";
        // Counts are summed every 254 blocks of 16 bytes (4064 bytes): endings on both sides
        // of those sums, and more endings than one byte lane could hold between two of them.
        QTest::newRow("cr lf across a sum") << QByteArray(4063, 'x') + "\r\n" + line;
        // The partner of the row before: the CR is again byte 4063, but an "x" follows, so it is a
        // whole ending and must not wait for an LF.
        QTest::newRow("lone cr before a sum") << QByteArray(4063, 'x') + "\r" + line;
        QByteArray mixed;
        // Lengths 0 to 4 run against three endings, so the pattern repeats after 15 steps and its
        // endings fall at shifting places in the blocks. At i = 5 the piece has no "x", so its LF
        // lands right after the CR of i = 4 and the two make one ending; the number of steps is
        // therefore not the number of lines.
        for (int i = 0; mixed.size() < 20000; ++i)
            mixed += QByteArray(i % 5, 'x') + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "\n");
        QTest::newRow("every kind of ending, many blocks") << mixed;
        // LF before CR never pairs, so this is 18000 empty lines, with far more endings than the
        // 4064 bytes between two sums.
        QTest::newRow("endings only") << QByteArray(9000, '\n') + QByteArray(9000, '\r');
    }
    void countsLinesAsTheReaderSplitsThem()
    {
        QFETCH(QByteArray, bytes);
        const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
        // splitLines is the reference, so a change to what ends a line has to be made in both
        // functions or this fails.
        QCOMPARE(countLines(view), splitLines(view).size());
    }

    void readsSettingLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("setting");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "saveType=1" << true << "saveType"
                               << "1";
        // Spaces and tabs go from both ends of the key and of the value.
        QTest::newRow("blanks around key and value")
            << " \tflashSize \t= 131072\t " << true << "flashSize"
            << "131072";
        // Later equals signs belong to the value, so a value may contain them.
        QTest::newRow("only the first = splits") << "a=b=c" << true << "a"
                                                 << "b=c";
        // A key with nothing after the equals sign is still a setting; its value is empty, which
        // differs from having no setting line.
        QTest::newRow("empty value") << "useBios=" << true << "useBios"
                                     << "";
        // Rows that are not settings leave key and value empty only to fill the columns; the test
        // does not compare them.
        QTest::newRow("hash comment") << "#saveType=1" << false << ""
                                      << "";
        QTest::newRow("semicolon comment after blanks") << "  ;saveType=1" << false << ""
                                                        << "";
        QTest::newRow("blank") << " \t " << false << ""
                               << "";
        QTest::newRow("no equals") << "rtcEnabled" << false << ""
                                   << "";
    }
    void readsSettingLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, setting);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const std::string text = line.toStdString();
        const std::optional<SettingLine> read = readSettingLine(text);
        QCOMPARE(read.has_value(), setting);
        // Key and value are looked at only when there is a result, since reading through an empty
        // optional is undefined.
        if (read) {
            QCOMPARE(QString::fromStdString(std::string(read->key)), key);
            QCOMPARE(QString::fromStdString(std::string(read->value)), value);
        }
    }

    void readsDecimalIntegersOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // In rows that are not valid the number is a filler and is never compared.
        QTest::addColumn<int>("number");
        QTest::newRow("zero") << "0" << true << 0;
        QTest::newRow("131072") << "131072" << true << 131072;
        QTest::newRow("sign") << "-3" << true << -3;
        QTest::newRow("plus") << "+5" << true << 5;
        QTest::newRow("largest") << "2147483647" << true << 2147483647;
        // Written as a subtraction because 2147483648 does not fit an int, so its negation would
        // not be an int literal.
        QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1);
        // One past the largest int is refused; it neither wraps to a negative number nor stops at
        // the limit.
        QTest::newRow("too large") << "2147483648" << false << 0;
        QTest::newRow("hexadecimal") << "0x10000" << false << 0;
        QTest::newRow("trailing letter") << "1x" << false << 0;
        // The whole text has to be the number: digits followed by anything else are refused, not
        // read up to the first odd character.
        QTest::newRow("note after it") << "1 ;note" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("sign alone") << "-" << false << 0;
    }
    void readsDecimalIntegersOnly()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, number);
        const std::optional<int> read = readInteger(text.toStdString());
        QCOMPARE(read.has_value(), valid);
        if (read)
            QCOMPARE(*read, number);
    }

    void composesTheSection_data()
    {
        // Sizes and types travel through the table as plain int and are cast back to their enums
        // in the test, so the enums need not be known to Qt's type system.
        QTest::addColumn<bool>("clock");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("section");
        const int none = int(FlashSize::None), k64 = int(FlashSize::K64),
                  k128 = int(FlashSize::K128);
        QTest::newRow("clock, 64K, auto")
            << true << k64 << 0
            << QStringList{"[AXVE]", "rtcEnabled=1", "flashSize=65536", "saveType=0"};
        QTest::newRow("no clock, 128K, sensor")
            << false << k128 << 4
            << QStringList{"[AXVE]", "rtcEnabled=0", "flashSize=131072", "saveType=4"};
        // A choice not made leaves its line out instead of writing a made-up value. The clock has
        // no such state, so off is written as rtcEnabled=0.
        QTest::newRow("no size chosen writes no size")
            << false << none << 2 << QStringList{"[AXVE]", "rtcEnabled=0", "saveType=2"};
        // -1 is the type nobody chose, while 0 in the first row is a real choice and is written.
        QTest::newRow("no type chosen writes no type")
            << true << k64 << -1 << QStringList{"[AXVE]", "rtcEnabled=1", "flashSize=65536"};
        QTest::newRow("nothing chosen")
            << false << none << -1 << QStringList{"[AXVE]", "rtcEnabled=0"};
    }
    void composesTheSection()
    {
        QFETCH(bool, clock);
        QFETCH(int, size);
        QFETCH(int, type);
        QFETCH(QStringList, section);
        const GameSettings settings{clock, FlashSize(size), SaveType(type)};
        QCOMPARE(fixtures::listOf(composeSection("AXVE", settings)), section);
    }

    void tellsWhetherTheLastLineIsEnded()
    {
        // Empty text counts as ended, because there is no open line in it.
        QVERIFY(endsWithLineBreak(""));
        QVERIFY(endsWithLineBreak("a\r\n"));
        QVERIFY(endsWithLineBreak("a\r"));
        QVERIFY(!endsWithLineBreak("a"));
    }

    // Only "A" to "Z" and "a" to "z" match across letter case: not the bytes 32 apart around
    // them, nor letters past ASCII; and a difference counts wherever it stands in a longer key.
    void comparesLetterCaseAsideForAsciiLettersOnly_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("letter case")
            << QByteArray("RTCenabled") << QByteArray("rtcEnabled") << true;
        QTest::newRow("A and Z") << QByteArray("AZaz") << QByteArray("azAZ") << true;
        // "@" is 0x40 and "`" is 0x60. They differ only in the bit that tells "A" from "a", so
        // ignoring that bit for all bytes would wrongly match them.
        QTest::newRow("@ and `") << QByteArray("@") << QByteArray("`") << false;
        QTest::newRow("[ and {") << QByteArray("x[") << QByteArray("x{") << false;
        QTest::newRow("] and }") << QByteArray("]") << QByteArray("}") << false;
        QTest::newRow("Latin-1 letters") << QByteArray("\xc1") << QByteArray("\xe1") << false;
        // "a" is 0x61 and the other byte 0xE1: a comparison that dropped the top bit would call
        // them equal.
        QTest::newRow("bytes 128 apart") << QByteArray("a") << QByteArray("\xe1") << false;
        // The three rows from here put the only real difference in the last byte of keys of 8, 9
        // and 17 bytes, so a comparison that works in groups of bytes cannot skip the end.
        QTest::newRow("the eighth byte")
            << QByteArray("saveTypE") << QByteArray("savetypf") << false;
        QTest::newRow("the ninth byte")
            << QByteArray("flashSizE") << QByteArray("flashsizf") << false;
        QTest::newRow("the last of seventeen")
            << QByteArray("mirroringEnabledA") << QByteArray("MIRRORINGENABLEDb") << false;
        QTest::newRow("seventeen, case aside")
            << QByteArray("mirroringEnabledA") << QByteArray("MIRRORINGENABLEDa") << true;
        // The length is part of the comparison: "ab" with a zero byte after it is three bytes and
        // not the same key as "ab".
        QTest::newRow("a byte of zero") << QByteArray("ab\0", 3) << QByteArray("ab") << false;
        QTest::newRow("lengths differ")
            << QByteArray("savetype") << QByteArray("savetype ") << false;
        QTest::newRow("empty") << QByteArray() << QByteArray() << true;
    }
    void comparesLetterCaseAsideForAsciiLettersOnly()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, equal);
        const std::string_view x(a.constData(), std::size_t(a.size()));
        const std::string_view y(b.constData(), std::size_t(b.size()));
        QCOMPARE(equalsIgnoringCase(x, y), equal);
        // Both orders are tried, since the result must not depend on which side holds the capital
        // letters.
        QCOMPARE(equalsIgnoringCase(y, x), equal);
    }

    void recognisesHeaders_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("startsSection");
        QTest::addColumn<bool>("isHeader"); // of AXVE
        QTest::newRow("exact") << "[AXVE]" << true << true;
        QTest::newRow("other letter case") << "[axVe]" << true << true;
        QTest::newRow("blanks around") << " \t[AXVE]\t " << true << true;
        // Blanks inside the brackets are part of the code, so " AXVE" is another code, while the
        // line still starts a section.
        QTest::newRow("blanks inside") << "[ AXVE]" << true << false;
        QTest::newRow("a comment after it") << "[AXVE] ; Ruby" << true << true;
        QTest::newRow("a comment right after it") << " [axve]; " << true << true;
        // A header is the bracketed code, whatever follows it.
        QTest::newRow("more after the bracket") << "[AXVE] Ruby" << true << true;
        QTest::newRow("more, then a comment") << "[AXVE]x ; Ruby" << true << true;
        QTest::newRow("a comment of another kind") << "[AXVE] # Ruby" << true << true;
        QTest::newRow("the first bracket closes it") << "[AXVE] ; x]" << true << true;
        QTest::newRow("a bracket after the code") << "[AXVE]]" << true << true;
        // Without a closing bracket the line names no code, yet it still starts a section. The two
        // answers differ on purpose: one bounds sections, the other finds a game's.
        QTest::newRow("no closing bracket") << "[AXVE ; Ruby" << true << false;
        QTest::newRow("a comment inside the brackets") << "[AX;VE]" << true << false;
        QTest::newRow("another game") << "[AXPE]" << true << false;
        QTest::newRow("a longer code") << "[AXVEE]" << true << false;
        // Characters 2 to 5 are the code, but the first character is not a bracket, so neither
        // answer may be yes.
        QTest::newRow("the code in characters 2 to 5") << ";AXVE shares its save" << false << false;
        QTest::newRow("no brackets") << "xAXVE" << false << false;
        QTest::newRow("a bracket alone") << "[" << true << false;
        QTest::newRow("blank") << "" << false << false;
    }
    void recognisesHeaders()
    {
        QFETCH(QString, line);
        QFETCH(bool, startsSection);
        QFETCH(bool, isHeader);
        const std::string text = line.toStdString();
        // The namespace is spelled out because QFETCH has just made a local variable with the
        // function's name, which hides it.
        QCOMPARE(tamsel::startsSection(text), startsSection);
        QCOMPARE(isHeaderOf(text, "AXVE"), isHeader);
        QCOMPARE(isHeaderOf(text, "axve"), isHeader);
    }

    void headerCodeIsBetweenTheBrackets()
    {
        QCOMPARE(headerCode(" [CRC_31265C5D] "), std::optional<std::string_view>("CRC_31265C5D"));
        // Empty brackets give an empty code, which is a result; nullopt means the line has no
        // bracketed code.
        QCOMPARE(headerCode("[]"), std::optional<std::string_view>(""));
        QCOMPARE(headerCode("[AXVE] ; x]"), std::optional<std::string_view>("AXVE"));
        QCOMPARE(headerCode("[AXVE] # Pokemon"), std::optional<std::string_view>("AXVE"));
        QCOMPARE(headerCode("\t[AXVE]\t;;"), std::optional<std::string_view>("AXVE"));
        QCOMPARE(headerCode("[AXVE"), std::nullopt);
        // Nothing is trimmed or taken as a comment between the brackets, so the blanks and the
        // semicolon stay in the code.
        QCOMPARE(headerCode("[AXVE ; ]"), std::optional<std::string_view>("AXVE ; "));
        QCOMPARE(headerCode("[;]"), std::optional<std::string_view>(";"));
        QCOMPARE(headerCode("[ ; ]x"), std::optional<std::string_view>(" ; "));
        QCOMPARE(headerCode("x[AXVE]"), std::nullopt);
        // A code that holds a "]" itself still heads its own section.
        QVERIFY(isHeaderOf("[AX]V] x", "ax]v"));
        // The only bracket here belongs to the code itself, so none is left to close the header.
        QVERIFY(!isHeaderOf("[AX]V", "AX]V"));
        // The result is the place just past the closing bracket: the blank is 0, the code fills 2
        // to 5, its closing bracket is 6, so 7.
        QCOMPARE(headerOfCodeEnd(" [AX]V]x", "AX]V"), std::optional<std::size_t>(7));
        // With the last argument true the letter case has to match as well, and "ax]v" does not.
        QCOMPARE(headerOfCodeEnd("[ax]v]", "AX]V", true), std::nullopt);
        QCOMPARE(headerCode("RTCenabled=1"), std::nullopt);
    }

    // A copy ends after its last line that is neither blank nor a comment, whatever endings the
    // lines have, whatever the header looks like; the games' copies found in one search.
    void findsEveryCopyOfTheIndexedGames()
    {
        const std::string comment = "; a comment line longer than sixteen bytes";
        const std::string bytes = "[AXVE]\r\nrtcEnabled=1\r\n \t\r\n" + comment
                                  + "\r\n  [bpee] ; Emerald\nx=1\r# c\r\ny\n\n[XXXX]\nz=1\n"
                                  + comment + "\n[axve]";
        // Copies name their game by its place in this list, so BPEE is 0 and AXVE is 1, whatever
        // their order in the file.
        const std::vector<std::string_view> codes{"BPEE", "AXVE"};
        const IndexedCopies found = findSectionCopies(bytes, CodeIndex(codes));
        const std::size_t second = bytes.find("  [bpee]"), last = bytes.rfind("[axve]");
        // A failed QCOMPARE leaves the function, so this check also keeps the loop below from
        // indexing past the copies.
        QCOMPARE(found.copies.size(), std::size_t(3));
        // For the first copy, "[AXVE]" and its ending take 8 bytes and "rtcEnabled=1" with its own
        // 14, so the end is 22; the blank line and the comment after it stay outside. In the
        // second copy "# c" stands before "y", so it is inside and counts among the 4 lines. The
        // last header has nothing after it, so its body begins and ends at the end of the bytes.
        const struct {
            std::size_t code, begin, bodyBegin, end, lines;
        } expected[] = {
            {1, 0, 8, 22, 2},
            {0, second, bytes.find("x=1"), bytes.find("y\n") + 2, 4},
            {1, last, bytes.size(), bytes.size(), 1},
        };
        for (std::size_t i = 0; i < 3; ++i) {
            const IndexedCopy &copy = found.copies[i];
            QCOMPARE(copy.code, expected[i].code);
            QCOMPARE(copy.copy.begin, expected[i].begin);
            QCOMPARE(copy.copy.bodyBegin, expected[i].bodyBegin);
            QCOMPARE(copy.copy.end, expected[i].end);
            QCOMPARE(copy.copy.lines, expected[i].lines);
            // Only the first copy of a game is the shown one; the third copy here is AXVE's
            // second.
            QCOMPARE(copy.firstShown, i < 2);
        }
        QCOMPARE(found.lines, countLines(bytes));
        // The copies hold 2, 4 and 1 of the 13 lines. The other game's section and the trailing
        // blanks and comments make up the rest.
        QCOMPARE(found.linesInCopies, std::size_t(7));
        // The one game's search finds the same copies.
        const SectionCopies axve = findSectionCopies(bytes, "AXVE");
        QCOMPARE(axve.copies.size(), std::size_t(2));
        QCOMPARE(axve.copies[0].end, found.copies[0].copy.end);
        QCOMPARE(axve.copies[1].begin, last);
    }

    // Codes of every length are found letter case aside, and only themselves: a code whose first
    // and last four bytes are another's, or that differs from one in a byte, is another code.
    void indexFindsEachCodeAndNoOther()
    {
        // "ABCDABCD" begins and ends with the same four bytes as "ABCD", and "ABCDXBCD" differs
        // from it in the fifth byte alone, so length and middle bytes both have to count.
        const std::vector<std::string_view> codes{"ABCD", "ABCDABCD", "AB", "",        "ABCDEFGHI",
                                                  "axve", "AXVE",     "A]", "ABCDXBCD"};
        const CodeIndex index(codes);
        QCOMPARE(index.first(6), std::size_t(5)); // "AXVE" is "axve" named again
        // An empty found means the code must be missed. The last one ends in 0xC5, which is "E"
        // with its top bit set, so it must not pass for AXVE.
        const struct {
            std::string_view code;
            std::optional<std::size_t> found;
        } cases[] = {
            {"abcd", 0},      {"AbCdAbCd", 1},   {"ab", 2},   {"", 3},
            {"abcdefghi", 4}, {"AXVE", 5},       {"a]", 7},   {"ABCDxbcd", 8},
            {"ABCDABC", {}},  {"ABCDEFGHJ", {}}, {"ABC", {}}, {"ABCDABCDA", {}},
            {"ABCDEFGH", {}}, {"BPEE", {}},      {"A", {}},   {"AXV\xc5", {}},
        };
        for (const auto &c : cases)
            QCOMPARE(index.find(c.code), c.found);
    }

    // Every state the window can show, composed and read back, shows the same.
    void composedSectionsReadBack()
    {
        // Six types, two clock states and three sizes make 36 sections; -1 covers the type left
        // unchosen.
        for (int type = -1; type <= 4; ++type) {
            for (bool clock : {false, true}) {
                for (FlashSize size : {FlashSize::None, FlashSize::K64, FlashSize::K128}) {
                    const GameSettings written{clock, size, SaveType(type)};
                    const std::string bytes = joinLines(composeSection("ABCD", written));
                    QCOMPARE(readSection(bytes, "ABCD").settings, written);
                    // A composed section has to use the key spellings the reader regards as the
                    // proper ones, or its own output would be reported as differing in letter
                    // case.
                    QVERIFY(!readSection(bytes, "ABCD").values.otherLetterCase);
                }
            }
        }
    }

    void genericErrorMessage_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        // The number follows the word without a space, and CR LF parts it from the text.
        QTest::newRow("overflow") << 6 << "Error6\r\nOverflow";
        QTest::newRow("permission") << 70 << "Error70\r\nPermission denied";
        QTest::newRow("access") << 75 << "Error75\r\nPath/File access error";
        QTest::newRow("path") << 76 << "Error76\r\nPath not found";
        QTest::newRow("past end") << 62 << "Error62\r\nInput past end of file";
    }
    void genericErrorMessage()
    {
        QFETCH(int, number);
        QFETCH(QString, text);
        // Qualified because this slot has the function's name; without the namespace the call
        // would mean the slot itself.
        QCOMPARE(QString::fromStdString(tamsel::genericErrorMessage(number)), text);
    }
};

// The macro's main creates no application object, so tests added here cannot rely on one. The moc
// include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(TestFormat)
#include "tst_format.moc"
