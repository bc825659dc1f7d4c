// Saving a game's section: the old run taken out, every other line kept in order, the new
// section last; and what a save does when its record is stale or the file is too long.
#include "settingsfile/save.h"

#include "fixtures.h"

#include <QtTest>

using namespace tamsel;

namespace {

const Lines newSection{"[AXVE]", "RTCenabled=1", "flashSize=65536", "savetype=3"};

} // namespace

class TestSave : public QObject {
    Q_OBJECT

private slots:
    void removesTheSectionRun_data()
    {
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<int>("sectline");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("section first")
            << QStringList{"[AXVE]", "RTCenabled=0", "[AXPE]", "savetype=1"} << 1
            << QStringList{"[AXPE]", "savetype=1"};
        QTest::newRow("section in the middle")
            << QStringList{"# top", "[A2YE]", "savetype=5", "[AXVE]", "RTCenabled=0", "[AXPE]", "x"}
            << 4 << QStringList{"# top", "[A2YE]", "savetype=5", "[AXPE]", "x"};
        QTest::newRow("section last")
            << QStringList{"[AXPE]", "x", "[AXVE]", "RTCenabled=1", "flashsize=131072"} << 3
            << QStringList{"[AXPE]", "x"};
        QTest::newRow("only section") << QStringList{"[AXVE]", "a", "b", "c"} << 1 << QStringList{};
        QTest::newRow("blank and comment lines go with it")
            << QStringList{"[AXVE]", "a", "", "# Pokemon Sapphire", "[AXPE]"} << 1
            << QStringList{"[AXPE]"};
        QTest::newRow("two sections of the game in a row")
            << QStringList{"[AXVE]", "a", "[AXVE]", "b", "[AXPE]", "c"} << 1
            << QStringList{"[AXPE]", "c"};
        QTest::newRow("one further down stays")
            << QStringList{"[AXVE]", "a", "[AXPE]", "b", "[AXVE]", "c"} << 1
            << QStringList{"[AXPE]", "b", "[AXVE]", "c"};
        QTest::newRow("other letter case ends the run")
            << QStringList{"[AXVE]", "a", "[axve]", "b"} << 1 << QStringList{"[axve]", "b"};
        QTest::newRow("a header with more after it ends the run")
            << QStringList{"[AXVE]", "a", "[AXVE] old", "b"} << 1 << QStringList{"[AXVE] old", "b"};
        QTest::newRow("matched line without brackets is dropped")
            << QStringList{"xAXVE", "a", "[AXPE]"} << 1 << QStringList{"[AXPE]"};
        QTest::newRow("matched line with more after the bracket starts a section of its own")
            << QStringList{"[AXVE] x", "a"} << 1 << QStringList{"[AXVE] x", "a"};
    }
    void removesTheSectionRun()
    {
        QFETCH(QStringList, file);
        QFETCH(int, sectline);
        QFETCH(QStringList, kept);
        // The kept lines, then the new section, with the header's line recorded; found by the
        // line number alone and by the number with the line's offset.
        const std::string bytes = joinLines(fixtures::linesOf(file));
        const SaveResult saved = saveSection(bytes, "AXVE", newSection, {true, sectline}, true);
        QCOMPARE(saved.outcome, SaveResult::Outcome::Written);
        QCOMPARE(fixtures::listOf(splitLines(saved.bytes)), kept + fixtures::listOf(newSection));
        QCOMPARE(saved.sectline, int(kept.size()) + 1);

        std::size_t offset = 0;
        for (int i = 0; i < sectline - 1; ++i)
            offset += std::size_t(file[i].size()) + 2;
        const SaveResult atOffset =
            saveSection(bytes, "AXVE", newSection, {true, sectline, offset}, true);
        QCOMPARE(atOffset.bytes, saved.bytes);
    }

    void appendsWhenTheGameHasNoSection()
    {
        // The file's own bytes stay exactly as they were, line endings included.
        const std::string file = "# LF file\n[AXPE]\nsavetype=1\n";
        const SaveResult saved = saveSection(file, "AXVE", newSection, {false, 0}, true);
        QCOMPARE(saved.bytes, file + joinLines(newSection));
        QCOMPARE(saved.sectline, 4);
        QVERIFY(!saved.replaced);

        const SaveResult fresh = saveSection("", "AXVE", newSection, {false, 0}, true);
        QCOMPARE(fresh.bytes, joinLines(newSection));
        QCOMPARE(fresh.sectline, 1);
    }

    void endsAnUnendedLastLineFirst()
    {
        const SaveResult saved =
            saveSection("[AXPE]\r\nsavetype=1", "AXVE", newSection, {false, 0}, true);
        QCOMPARE(saved.bytes, "[AXPE]\r\nsavetype=1\r\n" + joinLines(newSection));
        QCOMPARE(saved.sectline, 3);
        QCOMPARE(splitLines(saved.bytes)[std::size_t(saved.sectline - 1)], std::string("[AXVE]"));
    }

    void twoSavesGiveTheSameBytes()
    {
        const std::string file =
            joinLines(Lines{"# top", "[AXVE]", "RTCenabled=0", "[AXPE]", "savetype=1"});
        const SaveResult first = saveSection(file, "AXVE", newSection, {true, 2}, true);
        const SaveResult second =
            saveSection(first.bytes, "AXVE", newSection, {true, first.sectline}, true);
        QCOMPARE(second.bytes, first.bytes);
        QCOMPARE(second.sectline, first.sectline);
    }

    void keepsBytesOutsideAsciiUnchanged()
    {
        const std::string latin = "# Pok\xe9mon \xa9 \xff\xfe";
        const std::string file = joinLines(Lines{latin, "[AXVE]", "a", "[AXPE]", latin});
        const SaveResult saved = saveSection(file, "AXVE", newSection, {true, 2}, true);
        QCOMPARE(saved.bytes, joinLines(Lines{latin, "[AXPE]", latin}) + joinLines(newSection));
    }

    // The record says where the section stood; when the file has changed since, or the record
    // no longer points at the game's line, the section is found afresh and no other line is lost.
    void staleRecordKeepsForeignLines_data()
    {
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("sectline");
        QTest::addColumn<bool>("current");
        QTest::addColumn<QStringList>("kept");
        const QStringList edited{"[NEW1]", "x", "[NEW2]", "y", "[AXVE]", "a", "[AXPE]", "b"};
        QTest::newRow("lines added above since the lookup")
            << edited << true << 1 << false
            << QStringList{"[NEW1]", "x", "[NEW2]", "y", "[AXPE]", "b"};
        QTest::newRow("record points at a foreign line, file said unchanged")
            << edited << true << 3 << true
            << QStringList{"[NEW1]", "x", "[NEW2]", "y", "[AXPE]", "b"};
        QTest::newRow("record past the end of the file")
            << edited << true << 40 << true
            << QStringList{"[NEW1]", "x", "[NEW2]", "y", "[AXPE]", "b"};
        QTest::newRow("section gone since: append only")
            << QStringList{"[NEW1]", "x", "[AXPE]", "b"} << true << 1 << false
            << QStringList{"[NEW1]", "x", "[AXPE]", "b"};
        QTest::newRow("another file that has the section")
            << QStringList{"[AXVE]", "old"} << false << 0 << false << QStringList{};
        QTest::newRow("not found and unchanged: append only")
            << QStringList{"[AXPE]", "b"} << false << 0 << true << QStringList{"[AXPE]", "b"};
    }
    void staleRecordKeepsForeignLines()
    {
        QFETCH(QStringList, file);
        QFETCH(bool, found);
        QFETCH(int, sectline);
        QFETCH(bool, current);
        QFETCH(QStringList, kept);
        const SaveResult saved = saveSection(joinLines(fixtures::linesOf(file)), "AXVE", newSection,
                                             {found, sectline}, current);
        QCOMPARE(fixtures::listOf(splitLines(saved.bytes)), kept + fixtures::listOf(newSection));
        QCOMPARE(saved.sectline, int(kept.size()) + 1);
    }

    // A record may also say where its line starts; an offset that does not stand at the
    // start of a line carrying the code is passed over and the line number used instead.
    void recordOffsetIsCheckedBeforeItIsUsed_data()
    {
        QTest::addColumn<int>("offset");
        // "# top\r\n[AXPE]\r\nx\r\n[AXVE]\r\n..." : the game's header starts at byte 18.
        QTest::newRow("right") << 18;
        QTest::newRow("inside a line") << 19;
        QTest::newRow("between CR and LF") << 17;
        QTest::newRow("another line") << 7;
        QTest::newRow("past the end") << 4000;
        QTest::newRow("unknown") << int(-1);
    }
    void recordOffsetIsCheckedBeforeItIsUsed()
    {
        QFETCH(int, offset);
        const std::string file =
            joinLines(Lines{"# top", "[AXPE]", "x", "[AXVE]", "old", "[A2YE]", "y"});
        QCOMPARE(file.substr(18, 6), std::string("[AXVE]"));
        SectionRecord record{true, 4, offset < 0 ? SectionRecord::unknown : std::size_t(offset)};
        const SaveResult saved = saveSection(file, "AXVE", newSection, record, true);
        QCOMPARE(
            fixtures::listOf(splitLines(saved.bytes)),
            (QStringList{"# top", "[AXPE]", "x", "[A2YE]", "y"} + fixtures::listOf(newSection)));
        QCOMPARE(saved.sectline, 6);
        QCOMPARE(saved.bytes.substr(saved.offset, 8), std::string("[AXVE]\r\n"));
    }

    void refusesAHeaderPastTheLastCountableLine()
    {
        const std::string full = joinLines(Lines(32767, "# filler"));
        const SaveResult saved = saveSection(full, "AXVE", newSection, {false, 0}, true);
        QCOMPARE(saved.outcome, SaveResult::Outcome::TooManyLines);

        // One line fewer: the header lands on line 32767, which the lookup still reaches.
        const std::string fits = joinLines(Lines(32766, "# filler"));
        const SaveResult ok = saveSection(fits, "AXVE", newSection, {false, 0}, true);
        QCOMPARE(ok.outcome, SaveResult::Outcome::Written);
        QCOMPARE(ok.sectline, 32767);

        // Taking out the old section can bring a long file back within the limit.
        Lines lines(32770, "# filler");
        lines[0] = "[AXVE]";
        const SaveResult replaced =
            saveSection(joinLines(lines), "AXVE", newSection, {true, 1}, true);
        QCOMPARE(replaced.outcome, SaveResult::Outcome::Written);
        QCOMPARE(replaced.sectline, 1);
    }
};

QTEST_APPLESS_MAIN(TestSave)
#include "tst_save.moc"
