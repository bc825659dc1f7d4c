// Saving a game's section: every copy taken out, every other line kept byte for byte, the new
// section last with what the window does not show; and what a save does when the file is too long.
#include "settingsfile/lookup.h"
#include "settingsfile/save.h"
#include "settingsfile/settingsfile.h"

#include "fixtures.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tamsel;
using fixtures::bytesOf;
using fixtures::view;

namespace {

// Runs saveSection over tables of small files, at the line limit and over a whole settings file,
// then checks a SettingsFile object against a file on disk. The free functions here serve the
// stock file test: they work out by their own scan what a save must leave, wholeLines splitting
// the bytes, inCopies marking the game's lines and outsideCopies joining the rest. The table tests
// need no such scan, since each row spells out the lines or bytes expected. Results are read back
// with lookupSection, so a save and a lookup are also held to agree with each other.
bool blank(char c)
{
    return c == ' ' || c == '\t';
}

// Takes off blanks and tabs only. A line ending is not blank here, so callers pass a line through
// lineText first; otherwise the blanks before the ending would stay.
QByteArray trimmed(QByteArray text)
{
    while (!text.isEmpty() && blank(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text;
}

// A file's lines, each with its own ending.
QList<QByteArray> wholeLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // A CR ends a line by itself only when no LF follows, so CR LF stays together as one
        // ending. "a\r\nb\rc" gives "a\r\n", "b\r" and "c". The size test comes first because a CR
        // may be the last byte.
        if (bytes[i] == '\n'
            || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) {
            lines.append(bytes.mid(start, i + 1 - start));
            start = i + 1;
        }
    }
    // An unended last line counts as a line, but nothing is added after a final ending: "x\n" is
    // one line and an empty file has none. Joining the list gives back the same bytes.
    if (start < bytes.size())
        lines.append(bytes.mid(start));
    return lines;
}

QByteArray lineText(QByteArray line)
{
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line;
}

// Which lines belong to a copy of the game's section, found line by line.
QList<bool> inCopies(const QList<QByteArray> &lines, const QByteArray &code)
{
    // One flag for each line, at the same index, so callers walk both lists together.
    QList<bool> marked(lines.size(), false);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // "[CODE]", or "[CODE]" and a ";" comment, blanks aside.
        QByteArray header = trimmed(lineText(lines[i]));
        // A header that already ends in "]" is left whole, so a ";" inside the brackets does not
        // cut it. "[AXVE] ; Ruby" is cut to "[AXVE]". Other text after the bracket is not taken
        // off, so "[AXVE] old" does not match in this scan.
        if (!header.endsWith(']') && header.contains(';'))
            header = trimmed(header.left(header.indexOf(';')));
        if (header.toLower() != "[" + code.toLower() + "]")
            continue;
        // The section runs to the next line that starts with "[" once its blanks are off, so an
        // indented header ends it too, or to the end of the file.
        qsizetype end = i + 1;
        while (end < lines.size() && !trimmed(lineText(lines[end])).startsWith('['))
            ++end;
        // Blank and comment lines at the end of the section belong to what follows, so they are
        // given back. For "[AXVE]", "a", "", "# note", "[AXPE]", end is 4 and last steps back from
        // 4 to 2, which marks only the first two lines. Stopping at i + 1 keeps the header itself
        // marked.
        qsizetype last = end;
        while (last > i + 1) {
            const QByteArray t = trimmed(lineText(lines[last - 1]));
            if (!t.isEmpty() && !t.startsWith('#') && !t.startsWith(';'))
                break;
            --last;
        }
        for (qsizetype j = i; j < last; ++j)
            marked[j] = true;
        // The loop's own step then lands on end, which may be the header of another copy and must
        // be looked at in turn.
        i = end - 1;
    }
    return marked;
}

// What a save must keep of `file` before the new section: every line outside the game's
// copies, in order, an unended last line ended.
QByteArray outsideCopies(const QByteArray &file, const QByteArray &code, QByteArray ending)
{
    const QList<QByteArray> lines = wholeLines(file);
    const QList<bool> marked = inCopies(lines, code);
    QByteArray kept;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!marked[i])
            kept += lines[i];
    }
    // Only a last line without an ending gets one. If nothing is kept, nothing is added, or the
    // new section would come after an empty line.
    if (!kept.isEmpty() && !kept.endsWith('\n') && !kept.endsWith('\r'))
        kept += ending;
    return kept;
}

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which fill the table for
// the test of the same name. QFETCH finds a column by its name, so a variable in the test and the
// name given to addColumn must stay the same. Q_OBJECT in a .cpp file is also why the .moc file is
// included at the end.
class TestSave : public QObject {
    Q_OBJECT

private slots:
    // Where the copies stand: every one is taken out, wherever it stands, and every other
    // line stays in order; the new section comes last.
    void takesEveryCopyOut_data()
    {
        // Rows list lines without endings. Inside the copies they use only keys the window shows
        // or lines that are no settings, so nothing is carried over and the new section is exactly
        // what composeSection gives. A row with another key there would need a different
        // comparison.
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("section first")
            << QStringList{"[AXVE]", "rtcEnabled=0", "[AXPE]", "saveType=1"}
            << QStringList{"[AXPE]", "saveType=1"};
        QTest::newRow("section in the middle")
            << QStringList{"# top", "[A2YE]", "saveType=5", "[AXVE]", "rtcEnabled=0", "[AXPE]", "x"}
            << QStringList{"# top", "[A2YE]", "saveType=5", "[AXPE]", "x"};
        QTest::newRow("section last")
            << QStringList{"[AXPE]", "x", "[AXVE]", "rtcEnabled=1"} << QStringList{"[AXPE]", "x"};
        QTest::newRow("only section") << QStringList{"[AXVE]", "a", "b", "c"} << QStringList{};
        // Such lines usually introduce the next game, so they must not go with the section above
        // them.
        QTest::newRow("blank and comment lines after it stay")
            << QStringList{"[AXVE]", "a", "", "# Pokemon Sapphire", "[AXPE]"}
            << QStringList{"", "# Pokemon Sapphire", "[AXPE]"};
        QTest::newRow("two copies in a row")
            << QStringList{"[AXVE]", "a", "[AXVE]", "b", "[AXPE]", "c"}
            << QStringList{"[AXPE]", "c"};
        QTest::newRow("a copy further down goes too")
            << QStringList{"[AXVE]", "a", "[AXPE]", "b", "[AXVE]", "c"}
            << QStringList{"[AXPE]", "b"};
        QTest::newRow("a copy in other letter case goes too")
            << QStringList{"[AXVE]", "a", "[axve]", "b", "[AXPE]"} << QStringList{"[AXPE]"};
        QTest::newRow("a header with more after it is a copy")
            << QStringList{"[AXVE]", "a", "[AXVE] old", "b", "[AXPE]"} << QStringList{"[AXPE]"};
        QTest::newRow("a header right after the bracket is a copy")
            << QStringList{"[AXPE]", "[AXVE]x", "b"} << QStringList{"[AXPE]"};
        // fromLatin1 makes one character of each byte, so the mark stays three separate bytes'
        // worth of text in front of the bracket. It shares the header's line and therefore goes
        // with it.
        QTest::newRow("a copy after a byte order mark goes with the mark")
            << QStringList{QString::fromLatin1("\xEF\xBB\xBF[AXVE]"), "a", "[AXPE]"}
            << QStringList{"[AXPE]"};
        QTest::newRow("a header followed by a comment is a copy")
            << QStringList{"[AXPE]", "[AXVE] ; Ruby", "a", "[AXVE]", "b"} << QStringList{"[AXPE]"};
        QTest::newRow("a line carrying the code without brackets stays")
            << QStringList{"xAXVE", "a", "[AXPE]"} << QStringList{"xAXVE", "a", "[AXPE]"};
    }
    void takesEveryCopyOut()
    {
        QFETCH(QStringList, file);
        QFETCH(QStringList, kept);
        const GameSettings shown{true, FlashSize::K64, SaveType::Flash};
        const SaveResult saved = saveSection(joinLines(fixtures::linesOf(file)), "AXVE", shown);
        QCOMPARE(saved.outcome, SaveResult::Outcome::Written);
        // Compares lines without their endings; the endings are checked by
        // savesWhatTheWindowShows.
        QCOMPARE(fixtures::listOf(splitLines(saved.bytes)),
                 kept + fixtures::listOf(composeSection("AXVE", shown)));
        QCOMPARE(saved.sectionLine, int(kept.size()) + 1);
    }

    // A save takes every copy of the section out, keeps what the window does not show, and
    // writes each line with the ending the file has; read back it shows what was saved, and a
    // second save changes nothing.
    void savesWhatTheWindowShows_data()
    {
        // Sizes and types travel as plain int columns and are cast back in the test. A type of -1
        // means none is shown, while 0 is a real type that gets its own line.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("clock");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("saved");
        const int none = int(FlashSize::None), k64 = int(FlashSize::K64),
                  k128 = int(FlashSize::K128);
        QTest::newRow("the stock file's Ruby, unchanged: LF stays, the next game's lines stay")
            << QByteArray("# top\n[AXVE]\nrtcEnabled=1\nflashSize=131072\n\n# Sapphire\n"
                          "[AXPE]\nrtcEnabled=1\n")
            << true << k128 << -1
            << QByteArray("# top\n\n# Sapphire\n[AXPE]\nrtcEnabled=1\n"
                          "[AXVE]\nrtcEnabled=1\nflashSize=131072\n");
        QTest::newRow("the old own layout: CR LF stays, keys spelled as the emulator does")
            << QByteArray("[AXPE]\r\nsavetype=1\r\n[AXVE]\r\nRTCenabled=1\r\nflashsize=131072"
                          "\r\nsavetype=3\r\n")
            << true << k128 << 3
            << QByteArray("[AXPE]\r\nsavetype=1\r\n"
                          "[AXVE]\r\nrtcEnabled=1\r\nflashSize=131072\r\nsaveType=3\r\n");
        QTest::newRow("keys the window does not show are kept")
            << QByteArray("x\n[AXVE]\nmirroringEnabled=1\nsaveType=1\nuseBios=1\n") << false << k64
            << 2
            << QByteArray("x\n[AXVE]\nrtcEnabled=0\nflashSize=65536\nsaveType=2\n"
                          "mirroringEnabled=1\nuseBios=1\n");
        // With no type shown, no saveType line is written, so the old line is carried over like a
        // key the window does not know. Dropping it would lose the setting without the user having
        // changed it.
        QTest::newRow("no save memory survives a save that shows no type")
            << QByteArray("x\n[AXVE]\nsaveType=5\n") << false << none << -1
            << QByteArray("x\n[AXVE]\nrtcEnabled=0\nsaveType=5\n");
        // The carried line comes after the written ones, so flashSize ends up below saveType here.
        QTest::newRow("a size that does not count survives a save that shows none")
            << QByteArray("x\n[AXVE]\nflashSize=0x10000\nsaveType=1\n") << false << none << 1
            << QByteArray("x\n[AXVE]\nrtcEnabled=0\nsaveType=1\nflashSize=0x10000\n");
        // "flashSize 131072=x" is flashSize to the builds where a blank ends a key.
        QTest::newRow("a key ended by a blank goes as the window's key")
            << QByteArray("x\n[AXVE]\nflashSize 131072=x\nsaveType =1\nuseBios 1=0\n") << false
            << k64 << 2
            << QByteArray("x\n[AXVE]\nrtcEnabled=0\nflashSize=65536\nsaveType=2\nuseBios 1=0\n");
        QTest::newRow("a type chosen replaces the old line")
            << QByteArray("x\n[AXVE]\nsaveType=5\n") << false << none << 2
            << QByteArray("x\n[AXVE]\nrtcEnabled=0\nsaveType=2\n");
        QTest::newRow("a comment carrying the code stays, with what follows it")
            << QByteArray(";AXVE shares its save with BPEE\n[BPEE]\nrtcEnabled=1\n") << false
            << none << -1
            << QByteArray(";AXVE shares its save with BPEE\n[BPEE]\nrtcEnabled=1\n"
                          "[AXVE]\nrtcEnabled=0\n");
        // Kept keys are gathered from all copies in file order: useBios from the first,
        // mirroringEnabled from the second. The second copy's saveType and rtcEnabled give way to
        // the shown values.
        QTest::newRow("later copies keep only the keys the window does not show")
            << QByteArray("[AXVE]\nsaveType=1\nuseBios=1\n[AXPE]\nx=1\n[axve]\nsaveType=2\n"
                          "rtcEnabled=1\nmirroringEnabled=1\n# note\n")
            << false << none << 1
            << QByteArray("[AXPE]\nx=1\n# note\n"
                          "[AXVE]\nrtcEnabled=0\nsaveType=1\nuseBios=1\nmirroringEnabled=1\n");
        QTest::newRow(
            "lines inside that are no settings go; blank and comment lines at the end stay")
            << QByteArray("[AXVE]\n# about\nno equals\nsaveType=1\n \t\n# next game\n[AXPE]\n")
            << false << none << 1
            << QByteArray(" \t\n# next game\n[AXPE]\n[AXVE]\nrtcEnabled=0\nsaveType=1\n");
        QTest::newRow("a copy under a header followed by a comment keeps what is not shown")
            << QByteArray("[AXVE] ; Ruby\r\nsaveType=1\r\nmirroringEnabled=1\r\n[AXPE]\r\n") << true
            << k128 << 3
            << QByteArray("[AXPE]\r\n[AXVE]\r\nrtcEnabled=1\r\nflashSize=131072\r\nsaveType=3\r\n"
                          "mirroringEnabled=1\r\n");
        QTest::newRow("an indented header of another game ends the copy")
            << QByteArray("[AXVE]\nsaveType=1\n  [AXPE]\nsaveType=2\n") << false << none << 1
            << QByteArray("  [AXPE]\nsaveType=2\n[AXVE]\nrtcEnabled=0\nsaveType=1\n");
        // Without the added ending the header would run on from the setting as "saveType=1[AXVE]"
        // and start no line of its own.
        QTest::newRow("an unended last line is ended first")
            << QByteArray("x\n[AXPE]\nsaveType=1") << true << none << -1
            << QByteArray("x\n[AXPE]\nsaveType=1\n[AXVE]\nrtcEnabled=1\n");
        QTest::newRow("an unended kept line is ended")
            << QByteArray("x\n[AXVE]\nuseBios=1") << false << none << -1
            << QByteArray("x\n[AXVE]\nrtcEnabled=0\nuseBios=1\n");
        // New lines take the ending of the first line outside the copies, LF here, while a carried
        // line is copied with the ending it had.
        QTest::newRow("a kept line keeps its own ending")
            << QByteArray("x\n[AXVE]\r\nuseBios=1\r\n") << false << none << -1
            << QByteArray("x\n[AXVE]\nrtcEnabled=0\nuseBios=1\r\n");
        QTest::newRow("lone CR endings")
            << QByteArray("x\r[AXVE]\rsaveType=1\r") << false << none << 1
            << QByteArray("x\r[AXVE]\rrtcEnabled=0\rsaveType=1\r");
        // Once the copy is out, the CR after "x" meets the LF of the empty line that followed the
        // copy, and the two read as one CR LF. The ending must therefore be taken from the joined
        // text, not from the old first line, and the header's line number is 3, not 4.
        QTest::newRow("a lone CR before the copy and an LF after it make one ending")
            << QByteArray("x\r[AXVE]\nsaveType=1\n\n;c\n") << false << none << 1
            << QByteArray("x\r\n;c\n[AXVE]\r\nrtcEnabled=0\r\nsaveType=1\r\n");
        // Endings inside the game's own copies do not count, so the LF here is not taken up.
        QTest::newRow("nothing outside the section: CR LF")
            << QByteArray("[AXVE]\nsaveType=1\n") << false << none << 1
            << QByteArray("[AXVE]\r\nrtcEnabled=0\r\nsaveType=1\r\n");
        QTest::newRow("an empty file") << QByteArray() << true << k64 << 0
                                       << QByteArray("[AXVE]\r\nrtcEnabled=1\r\nflashSize=65536"
                                                     "\r\nsaveType=0\r\n");
        // The only line outside has no ending to copy, so it falls back to CR LF and is itself
        // ended that way.
        QTest::newRow("an unended first line outside: CR LF")
            << QByteArray("[AXVE]\nsaveType=1\n# end") << false << none << 1
            << QByteArray("# end\r\n[AXVE]\r\nrtcEnabled=0\r\nsaveType=1\r\n");
    }
    void savesWhatTheWindowShows()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, clock);
        QFETCH(int, size);
        QFETCH(int, type);
        QFETCH(QByteArray, saved);
        const GameSettings shown{clock, FlashSize(size), SaveType(type)};
        const SaveResult result = saveSection(view(file), "AXVE", shown);
        QCOMPARE(result.outcome, SaveResult::Outcome::Written);
        QCOMPARE(bytesOf(result.bytes), saved);

        // Reading back ties the reported line number and the shown settings to the bytes. It also
        // shows that a carried line does not change what is shown: "saveType=5" and
        // "flashSize=0x10000" both read back as none.
        const LookupResult back = lookupSection(result.bytes, "AXVE");
        QVERIFY(back.hasSection());
        QCOMPARE(back.line, result.sectionLine);
        QCOMPARE(back.settings, shown);
        // Saving again must give the same bytes, so neither the choice of ending nor the order of
        // carried lines may shift from one save to the next.
        QCOMPARE(saveSection(result.bytes, "AXVE", shown).bytes, result.bytes);
    }

    void refusesAHeaderPastTheLastCountableLine()
    {
        const GameSettings shown{true, FlashSize::K64, SaveType::Auto};
        const std::string full = joinLines(Lines(32767, "# filler"));
        QCOMPARE(saveSection(full, "AXVE", shown).outcome, SaveResult::Outcome::TooManyLines);
        // A refused save gives no bytes at all, so there is no partial text that could be written
        // over the file.
        QVERIFY(saveSection(full, "AXVE", shown).bytes.empty());

        // The limit holds for the header's line alone: with the header on 32767, the setting lines
        // under it already stand past it.
        const std::string fits = joinLines(Lines(32766, "# filler"));
        const SaveResult ok = saveSection(fits, "AXVE", shown);
        QCOMPARE(ok.outcome, SaveResult::Outcome::Written);
        QCOMPARE(ok.sectionLine, 32767);

        // Taking out the copies, one of them past the limit, brings the file back within it.
        Lines lines(32770, "x=1");
        lines[0] = "[AXVE]";
        lines[32768] = "[axve]";
        const SaveResult replaced = saveSection(joinLines(lines), "AXVE", shown);
        QCOMPARE(replaced.outcome, SaveResult::Outcome::Written);
        QCOMPARE(replaced.sectionLine, 1);
        QVERIFY(replaced.replaced);
    }

    // Every game of the emulator's own file, opened and saved as it shows: the window shows the
    // same after the save, every line outside the game's copies stays byte for byte, the keys
    // the window does not show stay, the emulator takes the same, and a second save changes
    // nothing.
    void savesEveryGameOfTheStockFile()
    {
        TAMSEL_REQUIRE_SHARED_FIXTURE();
        const QByteArray file = fixtures::readFile(fixtures::sharedSettingsFile());
        QList<QByteArray> codes;
        for (const QByteArray &line : wholeLines(file)) {
            // Six characters are a four-character code and its two brackets; mid(1, 4) takes the
            // code.
            const QByteArray header = trimmed(lineText(line));
            if (header.size() == 6 && header.startsWith('[') && header.endsWith(']'))
                codes.append(header.mid(1, 4));
        }
        // Holds the scan to a known count, so the loop below cannot pass by having found no games.
        QCOMPARE(codes.size(), 105);
        for (const QByteArray &code : codes) {
            const std::string gameCode = code.toStdString();
            const LookupResult before = lookupSection(view(file), gameCode);
            QVERIFY2(before.hasSection(), code.constData());
            const SaveResult saved = saveSection(view(file), gameCode, before.settings);
            QCOMPARE(saved.outcome, SaveResult::Outcome::Written);
            const QByteArray bytes = bytesOf(saved.bytes);

            // The LF is used only if the last kept line has no ending; the other lines bring their
            // own.
            const QByteArray kept = outsideCopies(file, code, "\n");
            QVERIFY2(bytes.startsWith(kept), code.constData());
            // Everything after the kept part must be the new section, which is what lets its front
            // and its end be compared separately.
            const QList<QByteArray> section = wholeLines(bytes.mid(kept.size()));
            QCOMPARE(lineText(section.front()), "[" + code + "]");
            QCOMPARE(countLines(view(kept)) + 1, std::size_t(saved.sectionLine));

            // The setting lines of the old section whose keys the window does not show.
            const QList<QByteArray> old = wholeLines(file);
            const QList<bool> marked = inCopies(old, code);
            QList<QByteArray> hidden;
            for (qsizetype i = 0; i < old.size(); ++i) {
                const QByteArray t = trimmed(lineText(old[i]));
                const QByteArray k = trimmed(t.left(t.indexOf('='))).toLower();
                // The clock's line is always written, so an old one is never carried over. The
                // size and type lines are replaced only when the old section showed a value; where
                // it showed none, the old line counts as hidden and must survive. Keys are
                // compared in lower case because files spell them differently.
                if (marked[i] && t.contains('=') && k != "rtcenabled"
                    && !(k == "flashsize" && before.settings.flashSize != FlashSize::None)
                    && !(k == "savetype" && before.settings.saveType != SaveType::None))
                    hidden.append(old[i]);
            }
            // Carried lines are the last of the section, in their old order and with their old
            // endings. With none hidden, both lists are empty.
            QCOMPARE(section.mid(section.size() - hidden.size()), hidden);

            const LookupResult after = lookupSection(saved.bytes, gameCode);
            QCOMPARE(after.line, saved.sectionLine);
            QCOMPARE(after.settings, before.settings);
            // The values are compared as well as the settings, since they also cover keys the
            // window does not show, such as mirroringEnabled. The clock is the one entry allowed
            // to differ.
            SectionValues expected = before.values;
            // The clock's line is now written.
            const bool clock = expected.rtcEnabled.value.value_or(false);
            expected.rtcEnabled = {true, clock ? "1" : "0", clock};
            QCOMPARE(after.values, expected);
            QCOMPARE(saveSection(saved.bytes, gameCode, before.settings).bytes, saved.bytes);
        }
    }

    // The panel's preview of a save, asked of the open settings file after it saved: what a
    // save of those settings would leave there, read back, whether they are the ones just saved
    // or not, for the game saved or another; and, once the file has been read again, of the
    // file as it now stands.
    void previewsASaveAfterASave_data() { savesWhatTheWindowShows_data(); }
    // The rows are those of savesWhatTheWindowShows; their saved column is not fetched, because
    // the saved bytes are read from disk instead.
    void previewsASaveAfterASave()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, clock);
        QFETCH(int, size);
        QFETCH(int, type);
        const GameSettings shown{clock, FlashSize(size), SaveType(type)};
        // Each row gets its own folder, removed when the test function returns, so no row sees the
        // file of another.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("vba-over.ini"));
        fixtures::writeFile(path, file);

        SettingsFile settings;
        QVERIFY(!settings.save(path, "AXVE", shown).failure);
        // Works out the expected answer with the free functions alone, from bytes passed in, so it
        // does not depend on what the SettingsFile object holds.
        const auto preview = [](const QByteArray &bytes, std::string_view code,
                                const GameSettings &asked) {
            return lookupSection(saveSection(view(bytes), code, asked).bytes, code).values;
        };
        const QByteArray saved = fixtures::readFile(path);
        // The settings just saved, the same with the clock turned round, none for both size and
        // type, and a fixed set that does not depend on the row.
        const GameSettings others[] = {shown,
                                       {!clock, FlashSize(size), SaveType(type)},
                                       {clock, FlashSize::None, SaveType::None},
                                       {true, FlashSize::K128, SaveType::Sram}};
        for (const GameSettings &asked : others) {
            QCOMPARE(settings.valuesAfterSave("AXVE", asked), preview(saved, "AXVE", asked));
            QCOMPARE(settings.valuesAfterSave("AXPE", asked), preview(saved, "AXPE", asked));
        }

        // Another program changes the game's section; the next command reads it.
        const QByteArray changed = saved + "[AXVE]\nmirroringEnabled=1\nsaveType=5\n";
        // The object is not told of this write, and valuesAfterSave is given no path. The lookup
        // that follows is what makes it read the file again, so it must stay between the write and
        // the comparison.
        fixtures::writeFile(path, changed);
        QVERIFY(!settings.lookup(path, "AXVE").failure);
        QCOMPARE(settings.valuesAfterSave("AXVE", shown), preview(changed, "AXVE", shown));
        // States the new value outright, so the added section is known to have been read and not
        // just to agree with the preview.
        QCOMPARE(settings.valuesAfterSave("AXVE", shown).mirroringEnabled.value,
                 std::optional(true));
    }

    void appendsWhenTheGameHasNoSection()
    {
        // The file's own bytes stay exactly as they were; the section takes their endings.
        const std::string file = "# LF file\n[AXPE]\nsaveType=1\n";
        const GameSettings shown{true, FlashSize::K64, SaveType::Flash};
        const SaveResult saved = saveSection(file, "AXVE", shown);
        QCOMPARE(saved.bytes, file + "[AXVE]\nrtcEnabled=1\nflashSize=65536\nsaveType=3\n");
        // The file has three lines, so the appended header is the fourth.
        QCOMPARE(saved.sectionLine, 4);
        QVERIFY(!saved.replaced);
    }

    void keepsBytesOutsideAsciiUnchanged()
    {
        // These bytes are not valid UTF-8, so decoding the file to text as UTF-8 and encoding it
        // again would change them.
        const std::string latin = "# Pok\xe9mon \xa9 \xff\xfe";
        // The bytes stand outside the copy, before and after it, and also in a key inside it, so
        // both the kept lines and the carried ones are covered.
        const std::string file = joinLines(Lines{latin, "[AXVE]", "x\xe9=1", "[AXPE]", latin});
        // Default settings show no size and no type, so only the clock's line is written before
        // the carried key.
        const SaveResult saved = saveSection(file, "AXVE", GameSettings{});
        QCOMPARE(saved.bytes,
                 joinLines(Lines{latin, "[AXPE]", latin, "[AXVE]", "rtcEnabled=0", "x\xe9=1"}));
    }
};

QTEST_APPLESS_MAIN(TestSave)
#include "tst_save.moc"
