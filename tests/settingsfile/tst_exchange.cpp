// Export copies the first copy of a game's section into a config file, byte for byte; import
// puts such a file back in place of every copy under its header.
#include "fixtures.h"
#include "settingsfile/exchange.h"
#include "settingsfile/format.h"

#include <QtTest>

using namespace tamsel;
using fixtures::bytesOf;
using fixtures::view;

// Cases written as byte arrays pin down line ends, blanks and the byte order mark; those written
// as string lists go through joinLines and look only at which lines are taken. One test in between
// runs export and import against each other on a whole settings file.
class TestExchange : public QObject {
    Q_OBJECT

private slots:
    // Export copies the first copy of the section byte for byte, endings included.
    void exportsTheFirstCopy_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("config");
        // The section ends after its last key: "# inside" is copied because a key follows it,
        // while the blank line and "# next" stand before the next header and stay out. Each line
        // keeps its own ending, CR LF or LF.
        QTest::newRow("the blank and comment lines after it stay behind")
            << QByteArray("[AXPE]\nx=1\n[AXVE]\r\nsaveType=1\n# inside\nmirroringEnabled=1\n\n"
                          "# next\n[A2YE]\n")
            << QByteArray("[AXVE]\r\nsaveType=1\n# inside\nmirroringEnabled=1\n");
        // Nothing is tidied: the blanks around the header are copied, and a last line without an
        // ending gets none.
        QTest::newRow("a header in other letter case, with blanks")
            << QByteArray("  [axve] \nsaveType=1") << QByteArray("  [axve] \nsaveType=1");
        QTest::newRow("only the first copy")
            << QByteArray("[AXVE]\na=1\n[AXVE]\nb=1\n") << QByteArray("[AXVE]\na=1\n");
        QTest::newRow("a header followed by a comment, kept as it stands")
            << QByteArray("[AXPE]\nx=1\n[AXVE]\t; Ruby\nsaveType=1\n[AXPE]\n")
            << QByteArray("[AXVE]\t; Ruby\nsaveType=1\n");
        QTest::newRow("a header with more after it, kept as it stands")
            << QByteArray("[AXVE] # Ruby\nx=1\n[AXVE]\nsaveType=1\n")
            << QByteArray("[AXVE] # Ruby\nx=1\n");
        // The mark is part of the header's line, so it is copied with it.
        QTest::newRow("a byte order mark before the first header")
            << QByteArray("\xEF\xBB\xBF[AXVE]\nx=1\n[AXPE]\n")
            << QByteArray("\xEF\xBB\xBF[AXVE]\nx=1\n");
        QTest::newRow("the header as the last line")
            << QByteArray("x\n[AXVE]") << QByteArray("[AXVE]");
        // The code alone is not enough, the brackets have to be there. Without a section the
        // export is empty.
        QTest::newRow("the code in characters 2 to 5 is no header")
            << QByteArray(";AXVE\nsaveType=1\n") << QByteArray();
        QTest::newRow("no section") << QByteArray("[AXPE]\nx=1\n") << QByteArray();
    }
    void exportsTheFirstCopy()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, config);
        QCOMPARE(bytesOf(exportSection(view(file), "AXVE")), config);
    }

    // Import takes every copy under the config file's header out and appends the config file.
    void importsInPlaceOfEveryCopy_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("config");
        // The outcome travels as an int, so the column needs no metatype for the enum; the test
        // casts its result the same way.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<int>("sectionLine");
        const int written = int(ImportResult::Outcome::Written);
        QTest::newRow("every copy goes, letter case aside; lines after them stay")
            << QByteArray("[axve]\nold=1\n[AXPE]\nx=1\n[AXVE]\nold=2\n\n# tail\n")
            << QByteArray("[AXVE]\r\nsaveType=1\r\n") << written
            << QByteArray("[AXPE]\nx=1\n\n# tail\n[AXVE]\r\nsaveType=1\r\n") << 5;
        // Without the added line end the header would run on from "x=1" and be no header. The
        // config file's own last line is not touched.
        QTest::newRow("an unended last line is ended; the config's own last line stays as it is")
            << QByteArray("[AXPE]\nx=1") << QByteArray("[AXVE]\nsaveType=1") << written
            << QByteArray("[AXPE]\nx=1\n[AXVE]\nsaveType=1") << 3;
        QTest::newRow("a header that is no game code")
            << QByteArray("[CRC_31265C5D]\nuseBios=1\n[AXVE]\n")
            << QByteArray("[crc_31265c5d]\nuseBios=0\n") << written
            << QByteArray("[AXVE]\n[crc_31265c5d]\nuseBios=0\n") << 2;
        QTest::newRow("blanks around the config's header")
            << QByteArray("[AXVE]\nold=1\n") << QByteArray(" [AXVE]\t\nsaveType=2\n") << written
            << QByteArray(" [AXVE]\t\nsaveType=2\n") << 1;
        QTest::newRow("a comment carrying the code is no copy")
            << QByteArray(";AXVE note\nx=1\n") << QByteArray("[AXVE]\n") << written
            << QByteArray(";AXVE note\nx=1\n[AXVE]\n") << 3;
        QTest::newRow("into an empty file")
            << QByteArray() << QByteArray("[AXVE]\n") << written << QByteArray("[AXVE]\n") << 1;
        QTest::newRow("a first line that is no header is refused")
            << QByteArray("[AXVE]\nRTCenabled=1\n") << QByteArray("RTCenabled=1\n[AXVE]\n")
            << int(ImportResult::Outcome::NotAHeader) << QByteArray() << 0;
        QTest::newRow("a header with more after it replaces the game's copies")
            << QByteArray("[AXVE]\nx=1\n[AXPE]\n") << QByteArray("[AXVE] mine\n") << written
            << QByteArray("[AXPE]\n[AXVE] mine\n") << 2;
        // The mark is refused in a config file but accepted in the settings file, as the next row
        // shows.
        QTest::newRow("a first line after a byte order mark is refused")
            << QByteArray("[AXVE]\n") << QByteArray("\xEF\xBB\xBF[AXVE]\n")
            << int(ImportResult::Outcome::NotAHeader) << QByteArray() << 0;
        // Removing the copy takes the mark along, because it belongs to the header's line; the
        // result starts with plain "[AXPE]".
        QTest::newRow("a copy after a byte order mark goes, the mark with its line")
            << QByteArray("\xEF\xBB\xBF[AXVE]\nx=1\n[AXPE]\n") << QByteArray("[AXVE]\n") << written
            << QByteArray("[AXPE]\n[AXVE]\n") << 2;
        QTest::newRow("a header followed by a comment replaces the game's copies")
            << QByteArray("[AXVE] ; old\nx=1\n[AXPE]\n")
            << QByteArray("[axve]  ;mine\nsaveType=2\n") << written
            << QByteArray("[AXPE]\n[axve]  ;mine\nsaveType=2\n") << 2;
        QTest::newRow("an empty config is refused")
            << QByteArray("[AXVE]\n") << QByteArray() << int(ImportResult::Outcome::EmptyConfig)
            << QByteArray() << 0;
    }
    void importsInPlaceOfEveryCopy()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, config);
        QFETCH(int, outcome);
        QFETCH(QByteArray, result);
        QFETCH(int, sectionLine);
        const ImportResult imported = importSection(view(file), view(config));
        QCOMPARE(int(imported.outcome), outcome);
        QCOMPARE(bytesOf(imported.bytes), result);
        QCOMPARE(imported.sectionLine, sectionLine);
    }

    void importRefusesAHeaderPastTheLastCountableLine()
    {
        QCOMPARE(importSection(joinLines(Lines(32767, "x")), "[AXVE]\r\n").outcome,
                 ImportResult::Outcome::TooManyLines);
        QCOMPARE(importSection(joinLines(Lines(32766, "x")), "[AXVE]\r\n").sectionLine, 32767);
    }

    // Every game of the emulator's own file exported and imported back: the same bytes but for
    // that section, which now comes last.
    void exportedSectionsImportBack()
    {
        TAMSEL_REQUIRE_SHARED_FIXTURE();
        const QByteArray file = fixtures::readFile(fixtures::sharedSettingsFile());
        int games = 0;
        for (const std::string &line : splitLines(view(file))) {
            // Picks the headers with four characters between the brackets, such as "[AXVE]"; a
            // longer name like "[CRC_31265C5D]" is passed over.
            if (line.size() != 6 || line.front() != '[' || line.back() != ']')
                continue;
            // Held as a view, so file has to stay unchanged while config is in use; the removal
            // below works on the copy in expected.
            const std::string_view config = exportSection(view(file), line.substr(1, 4));
            QVERIFY(config.substr(0, 6) == line);
            const ImportResult back = importSection(view(file), config);
            QCOMPARE(back.outcome, ImportResult::Outcome::Written);
            QByteArray expected = file;
            // Cuts out one stretch of bytes, while the import removes every copy under the header.
            // The two agree only as long as each of these games has a single section in the file.
            expected.remove(file.indexOf(bytesOf(config)), qsizetype(config.size()));
            QCOMPARE(bytesOf(back.bytes), expected + bytesOf(config));
            ++games;
        }
        // Guards the loop itself: had no header matched the filter, nothing above would have been
        // compared and the test would still pass.
        QCOMPARE(games, 105);
    }

    // The same cases over CR LF files, by where the section stands.
    void exportsTheSection_data()
    {
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QStringList>("config");
        // As in the byte cases, the blank line and the note before the next header are not part of
        // the section.
        QTest::newRow("middle section")
            << QStringList{"[AXPE]", "a", "[AXVE]", "rtcEnabled=1", "", "# note", "[A2YE]", "b"}
            << QStringList{"[AXVE]", "rtcEnabled=1"};
        QTest::newRow("last section runs to the end")
            << QStringList{"[AXPE]", "a", "[AXVE]", "b", "c"} << QStringList{"[AXVE]", "b", "c"};
        QTest::newRow("header is the last line")
            << QStringList{"x", "[AXVE]"} << QStringList{"[AXVE]"};
        QTest::newRow("other letter case is the header too")
            << QStringList{"[axve]", "a"} << QStringList{"[axve]", "a"};
        QTest::newRow("more after the bracket is the header too")
            << QStringList{"[AXVE] Ruby", "a"} << QStringList{"[AXVE] Ruby", "a"};
        QTest::newRow("a second header of the game starts a later copy")
            << QStringList{"[AXVE]", "a", "[AXVE]", "b", "[AXPE]", "c"}
            << QStringList{"[AXVE]", "a"};
        // A line that starts with "[" ends the section even though its bracket is not closed, so
        // neither it nor "z" is exported.
        QTest::newRow("a line starting with [ ends it")
            << QStringList{"[AXVE]", "x=1", "[AXVEfoo", "z"} << QStringList{"[AXVE]", "x=1"};
        QTest::newRow("no section") << QStringList{"[AXPE]", "a"} << QStringList{};
        // "xAXVE" carries the code but is no header, and the copy after [AXPE] is not joined to
        // the first.
        QTest::newRow("first header wins")
            << QStringList{"xAXVE", "[AXVE]", "1", "[AXPE]", "[AXVE]", "2"}
            << QStringList{"[AXVE]", "1"};
    }
    void exportsTheSection()
    {
        QFETCH(QStringList, file);
        QFETCH(QStringList, config);
        const std::string bytes = joinLines(fixtures::linesOf(file));
        QCOMPARE(std::string(exportSection(bytes, "AXVE")), joinLines(fixtures::linesOf(config)));
    }

    void importsTheSection_data()
    {
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QStringList>("config");
        QTest::addColumn<QStringList>("result");
        QTest::addColumn<int>("sectionLine");
        const QStringList config{"[AXVE]", "rtcEnabled=1", "flashSize=65536", "saveType=1"};
        QTest::newRow("old header first retains nothing before it")
            << QStringList{"[AXVE]", "old", "[AXPE]", "b"} << config
            << (QStringList{"[AXPE]", "b"} + config) << 3;
        QTest::newRow("section last leaves no line of it, but the blank line after it")
            << QStringList{"[AXPE]", "b", "[AXVE]", "old", ""} << config
            << (QStringList{"[AXPE]", "b", ""} + config) << 4;
        QTest::newRow("two sections in a row both go")
            << QStringList{"[AXVE]", "1", "[AXVE]", "2", "[AXPE]"} << config
            << (QStringList{"[AXPE]"} + config) << 2;
        QTest::newRow("one further down goes too")
            << QStringList{"[AXVE]", "1", "[AXPE]", "[AXVE]", "2"} << config
            << (QStringList{"[AXPE]"} + config) << 2;
        QTest::newRow("no such header: every line kept")
            << QStringList{"[AXPE]", "b"} << config << (QStringList{"[AXPE]", "b"} + config) << 3;
        QTest::newRow("header only") << QStringList{"[AXPE]"} << QStringList{"[AXVE]"}
                                     << QStringList{"[AXPE]", "[AXVE]"} << 2;
        // Only the config file's first header decides what is removed. The file's own [AXPE] stays
        // although the config brings another, so the result holds two.
        QTest::newRow("more sections in the config file are appended unchanged")
            << QStringList{"[AXVE]", "old", "[AXPE]", "b"}
            << QStringList{"[AXVE]", "x", "[AXPE]", "y", "junk"}
            << QStringList{"[AXPE]", "b", "[AXVE]", "x", "[AXPE]", "y", "junk"} << 3;
        QTest::newRow("into an empty file") << QStringList{} << config << config << 1;
    }
    void importsTheSection()
    {
        QFETCH(QStringList, file);
        QFETCH(QStringList, config);
        QFETCH(QStringList, result);
        QFETCH(int, sectionLine);
        const ImportResult imported =
            importSection(joinLines(fixtures::linesOf(file)), joinLines(fixtures::linesOf(config)));
        // No row here expects a refusal, so the outcome is fixed instead of being a column.
        QCOMPARE(imported.outcome, ImportResult::Outcome::Written);
        QCOMPARE(imported.bytes, joinLines(fixtures::linesOf(result)));
        QCOMPARE(imported.sectionLine, sectionLine);
    }
};

QTEST_APPLESS_MAIN(TestExchange)
#include "tst_exchange.moc"
