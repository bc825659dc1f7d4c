// The panel's sentences for the chosen build: the build named first, what it gives the game and
// why, the save file and what its size does, and what works where the section cannot.
#include "flashwriter.h"
#include "testenvironment.h"

#include "emulator/buildpanel.h"
#include "emulator/settingsplaces.h"
#include "settingsfile/lookup.h"

#include <QtTest>

using namespace tamsel;

namespace {

// The code ZZZE has to match the one panelOf builds the ROM with and looks up, or the section
// would not be found. 131072 is 128 * 1024, so the section asks for Flash 128K, with the clock on.
// It is the default file of a PanelCase and the "pokemon" file of the own-options rows.
const QByteArray savedPokemon = "[ZZZE]\r\nrtcEnabled=1\r\nflashSize=131072\r\nsaveType=3\r\n";

// One situation to show in the panel. The defaults are a complete case of their own, and a test
// changes just the fields it is about, so a changed default moves the expected text of the tests
// that leave that field alone.
struct PanelCase {
    // Borrowed, not copied: whoever sets it must keep the characters alive until panelOf has
    // returned. That is why the tests hold the converted name in a local QByteArray.
    const char *build = "vbam-2.2";
    // Begins with FLASH on purpose. The detection takes it for a plain FLASH name and settles on
    // 64K, although FLASH1M_V103 in the same ROM stands for 128K. Tests that want the names alone
    // to count set "SAVE WRITER" instead.
    QByteArray title = "FLASHEEP";
    // Both offsets are multiples of 4, where the emulator looks for names. FLASH1M_V103 takes 12
    // bytes, 0x1000 to 0x100B, so it ends well before the clock's name at 0x1040.
    QList<fixtures::PlacedName> names = {{"FLASH1M_V103", 0x1000}, {"SIIRTC_V001", 0x1040}};
    QByteArray file = savedPokemon;
    // Kept apart from the file's bytes because an empty file can mean two things: a chosen file
    // without the game's section, or no chosen file at all. The panel words these differently.
    bool settingsFileChosen = true;
    SaveFileState saveFile{SaveFileState::Presence::Absent, 0};
    // Without a value the case has no vbam.ini, and panelOf leaves the input's own options at
    // their defaults.
    std::optional<OwnOptions> ownOptions; // from a vbam.ini
    std::optional<SettingsFileRead> fileRead;
    std::string inUse;
};

// What panelOf hands back: the panel's text by field, to check one sentence exactly, and the same
// text as lines, to check that the sentence is really shown and in which order.
struct Panel {
    RomScan scan;
    BuildPanelText text;
    QStringList lines;
};

// Runs a case through the real steps: build a ROM, scan it, read the section from the file's
// bytes, fill a BuildPanelInput and let buildPanelText word it. Only the surroundings (save file,
// own options, paths) are stated by the case instead of being looked up on disk.
Panel panelOf(const PanelCase &c)
{
    // Declared before the input because input.scan points into it: the scan has to stay in place
    // until buildPanelText has run.
    Panel panel;
    // A named local, since the string_view given to scanRom only borrows its bytes; a temporary
    // would be gone before the scan read them.
    const QByteArray rom = fixtures::flashWriterRom("ZZZE", c.names, c.title);
    panel.scan = scanRom(std::string_view(rom.constData(), std::size_t(rom.size())));
    BuildPanelInput input;
    // The result is dereferenced below without a check, so a case must name a build that findBuild
    // knows.
    input.build = findBuild(c.build);
    input.scan = &panel.scan;
    const std::string_view file(c.file.constData(), std::size_t(c.file.size()));
    // The section is read twice. This is the window's reading; sectionAsRead below gives the
    // chosen build's. For "saveType=2 ; SRAM" under vba-1.8 the window takes no value while the
    // build takes 2, and the panel's reading sentence comes from that difference.
    const LookupResult lookup = lookupSection(file, "ZZZE");
    // Left unset when there is no section, so that a missing section stays distinct from one that
    // is there but holds no valid setting.
    if (lookup.hasSection())
        input.ownReading = lookup.values;
    const BuildSectionReading asRead = sectionAsRead(*input.build, file, "ZZZE");
    input.section = asRead.section.values;
    input.sectionCopies = asRead.section.copies;
    input.readingRestsOnSource = asRead.restsOnSource;
    input.settingsFileChosen = c.settingsFileChosen;
    input.shown = lookup.settings;
    input.surroundings.saveFile = c.saveFile;
    // The three fields go together: the options, that they came from a file, and the source the
    // panel names. Setting the options alone would leave the input contradicting itself about
    // where they come from.
    if (c.ownOptions) {
        input.surroundings.ownOptions = *c.ownOptions;
        input.surroundings.ownOptionsFromFile = true;
        input.ownOptionsSource = OwnOptionsFound::Source::File;
    }
    // Must come after the case's save file is copied in, because the else branch overrides its
    // presence: for a build whose save place is not known, NotLooked replaces whatever the case
    // said, and no path is given. The path itself is never opened here; it only appears in the
    // sentences.
    if (input.build->savePlace != SaveFilePlace::NotKnown)
        input.saveFilePath = "/games/game.sav";
    else
        input.surroundings.saveFile.presence = SaveFileState::Presence::NotLooked;
    input.fileRead = c.fileRead;
    input.inUsePath = c.inUse;
    panel.text = buildPanelText(input);
    for (const std::string &line : panel.text.lines())
        panel.lines << QString::fromStdString(line);
    return panel;
}

} // namespace

// Lets romSentences use this list as a test column, which Qt stores by its metatype. The macro has
// to stand outside any namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(QList<fixtures::PlacedName>)

class TestBuildPanel : public QObject {
    Q_OBJECT

private slots:
    // The default build, a game whose title the detection reads as a plain FLASH.
    void wholePanelWhereTheSectionCannotHelp()
    {
        // All defaults: vbam-2.2, a chosen file with a full section, no save file and no vbam.ini.
        // The names ask for 128K with the clock, but the title leads the detection to 64K, and
        // this build ignores the section while its own save type is Automatic.
        const Panel panel = panelOf(PanelCase());
        // Compares the whole list, so it fixes the order and number of the lines as well as their
        // words. A sentence added to the panel for this case has to be added here at the same
        // place.
        QCOMPARE(panel.lines,
                 QStringList({
                     "Will not save as the ROM needs: it needs Flash 128K with the clock; this "
                     "build gives Flash 64K with the clock.",
                     "Press \"Make an empty 128K save file\" before you play.",
                     "The ROM holds the title FLASHEEP (read as a FLASH name), FLASH1M_V103 "
                     "(Flash 128K) and SIIRTC_V001 (real-time clock).",
                     "It will give the game Flash 64K with the clock on, detected from the ROM's "
                     "names (the detection sets the size and the clock too). It does not apply "
                     "the section's saveType, flashSize and rtcEnabled here (the size and the "
                     "clock count only with a save type other than Automatic among its own "
                     "options). It has no vbam.ini of its own yet, so its own options are taken "
                     "as shipped (Automatic, 64K, clock off).",
                     "No save file yet at /games/game.sav.",
                     "\"Use the ROM's settings\" is off: this build applies a section's size and "
                     "clock only with a save type other than Automatic among its own options. "
                     "What gives it: a section as \"Use the ROM's settings\" would write it, once "
                     "you set Options > Game Boy Advance > Save type to Flash, then this "
                     "section's size and clock apply; the emulator's own options for all games "
                     "(Options > Game Boy Advance > Configure): Save type Flash, Flash size 128K "
                     "and the clock on; the section on VBA-M after 2.2.3 or VBA-M SDL; or as "
                     "there is no save file yet, \"Make an empty 128K save file\".",
                     "For VBA-M 2.1.6 – 2.2.3 (the emulator's Help > About says which version "
                     "you have). Run here: 2.2.3; that 2.1.6 to 2.2.2 do the same is read from "
                     "the source.",
                 }));
        // The buttons have to agree with the sentences: no section to suggest, an empty 128K save
        // offered because the game needs 128K and has no save yet, and nothing to make readable
        // because there is no mGBA save.
        QVERIFY(!panel.text.suggestion.settings);
        QVERIFY(panel.text.offerEmpty128K);
        QVERIFY(!panel.text.offerReadableByVbam);
    }

    // On Windows, where Tamsel cannot know the file a build reads: the first detail says so and
    // Setup is the way; with no file in use, Save waits for Setup.
    void whereTheFileIsNotKnown_data()
    {
        // An empty inUse stands for no chosen file. The fileLine and action columns are compared
        // in full, not searched for a part.
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("inUse");
        QTest::addColumn<QString>("fileLine");
        QTest::addColumn<QString>("action");
        // The action once a file is in use: the section can be written at once. With no file the
        // same advice has to begin with Setup, as in setupFirst, because Save would have nowhere
        // to write.
        const QString useRom = "Press \"Use the ROM's settings\", then choose File > Save.";
        const QString setupFirst = "Choose the vba-over.ini VBA-M after 2.2.3 reads with File > "
                                   "Setup; then press \"Use the ROM's settings\" and choose "
                                   "File > Save.";
        QTest::newRow("VBA-M, nothing chosen")
            << "vbam-next"
            << ""
            << "Where VBA-M after 2.2.3 looks for the settings file on this system is not known "
               "here, and no file is chosen: choose the vba-over.ini it reads with File > Setup."
            << setupFirst;
        QTest::newRow("VBA-M, a file chosen")
            << "vbam-next"
            << "C:\\Games\\vba-over.ini"
            << "Where VBA-M after 2.2.3 looks for the settings file was not tried here; what "
               "follows takes C:\\Games\\vba-over.ini as the file it reads."
            << useRom;
        QTest::newRow("1.8, its program not seen, nothing chosen")
            << "vba-1.8-windows"
            << ""
            << "VisualBoyAdvance 1.8 (Windows) reads the vba-over.ini in the folder of its own "
               "program (its .exe)\u2020, a folder Tamsel cannot know: choose that file with "
               "File > Setup; until then no file is in use."
            << "Choose the vba-over.ini VisualBoyAdvance 1.8 (Windows) reads with File > Setup; "
               "then press \"Use the ROM's settings\" and choose File > Save.";
        QTest::newRow("1.8, its program not seen, a file chosen")
            << "vba-1.8-windows"
            << "C:\\VBA\\vba-over.ini"
            << "VisualBoyAdvance 1.8 (Windows) reads the vba-over.ini in the folder of its own "
               "program (its .exe)\u2020, a folder Tamsel cannot know: if C:\\VBA\\vba-over.ini "
               "is not that file, choose that one with File > Setup. What follows takes "
               "C:\\VBA\\vba-over.ini as the file it reads."
            << useRom;
    }
    void whereTheFileIsNotKnown()
    {
        QFETCH(QString, build);
        QFETCH(QString, inUse);
        QFETCH(QString, fileLine);
        QFETCH(QString, action);
        // The environment is made up here rather than taken from the machine, so the Windows
        // sentences can be tested on another system too.
        PlaceEnvironment windows;
        windows.platform = Platform::Windows;
        windows.home = QStringLiteral("C:/Users/pat");
        PanelCase c;
        // Keeps the characters alive for c.build, which only points at them. Writing
        // build.toLatin1().constData() straight into c.build would leave it dangling after that
        // statement.
        const QByteArray name = build.toLatin1();
        c.build = name.constData();
        // No content, hence no section for the game, so the advice is to write one. The presence
        // of a chosen file is carried by the next lines alone: settingsFileChosen, inUse and
        // fileRead all follow from the same column and cannot disagree.
        c.file = {};
        c.settingsFileChosen = !inUse.isEmpty();
        c.inUse = inUse.toStdString();
        c.fileRead = settingsFileRead(*findBuild(c.build), inUse, windows);
        const Panel panel = panelOf(c);
        QCOMPARE(QString::fromStdString(panel.text.fileRead), fileLine);
        QCOMPARE(QString::fromStdString(panel.text.action), action);
        QVERIFY(panel.lines.contains(fileLine));
    }

    void buildLineNamesTheBuild_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("firstLine");
        // False for vbam-2.2 only: with the default case that build would not apply the section's
        // size and clock, so writing one would not help. The other rows use the same ROM and file.
        QTest::addColumn<bool>("offered"); // "Use the ROM's settings" for the same game
        QTest::newRow("vbam-2.2") << "vbam-2.2"
                                  << "For VBA-M 2.1.6 – 2.2.3 (the emulator's Help > About says "
                                     "which version you have). Run here: 2.2.3; that 2.1.6 to "
                                     "2.2.2 do the same is read from the source."
                                  << false;
        QTest::newRow("vbam-next") << "vbam-next"
                                   << "For VBA-M after 2.2.3 (the emulator's Help > About says "
                                      "which version you have). Run here: its development line "
                                      "after 2.2.3; that 2.1.5 and earlier do the same is read "
                                      "from the source."
                                   << true;
        QTest::newRow("vbam-sdl") << "vbam-sdl"
                                  << "For VBA-M SDL (the package or the download it came from "
                                     "says which version you have). Run here: 2.2.3 and its "
                                     "development line after it."
                                  << true;
        QTest::newRow("vba-1.8") << "vba-1.8"
                                 << "For VisualBoyAdvance 1.8 (Linux) (the first line it prints "
                                    "when started from a terminal says which version you have)."
                                 << true;
        QTest::newRow("vba-1.8-windows")
            << "vba-1.8-windows"
            << "For VisualBoyAdvance 1.8 (Windows) (the emulator's Help > About says which "
               "version you have). This build was not run here: what follows is read from its "
               "source."
            << true;
    }
    void buildLineNamesTheBuild()
    {
        QFETCH(QString, build);
        QFETCH(QString, firstLine);
        QFETCH(bool, offered);
        PanelCase c;
        const QByteArray name = build.toLatin1();
        c.build = name.constData();
        const Panel panel = panelOf(c);
        QCOMPARE(QString::fromStdString(panel.text.build), firstLine);
        QVERIFY(panel.lines.contains(firstLine));
        // Exactly one of the two must be there: a suggested section, or a reason why none is
        // suggested. Comparing both with the same column catches a button that is off without an
        // explanation, and an explanation beside a button that is on.
        QCOMPARE(panel.text.suggestion.settings.has_value(), offered);
        QCOMPARE(panel.text.noRecommendation.empty(), offered);
    }

    // What the ROM names: a save library's name off the offsets the emulator reads is not one it
    // finds, and the panel says that rather than that the ROM names none. The same for every
    // build.
    void romSentences_data()
    {
        // No build column: each row is run for every build by the test itself. An empty offBecause
        // means that the reason is not checked for that row.
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QList<fixtures::PlacedName>>("names");
        QTest::addColumn<QString>("rom");
        QTest::addColumn<QString>("offBecause"); // why "Use the ROM's settings" is off
        const QString noneAnywhere = "It names no save library.";
        const QString offTheOffsets =
            "It has no save library name at the offsets the emulator reads; one stands at an "
            "offset that is not a multiple of 4, which it does not read.";
        const QString noLibrary = "\"Use the ROM's settings\" is off: the ROM names no save "
                                  "library, and this window has no option for no save memory.";
        const QString notAtTheOffsets =
            "\"Use the ROM's settings\" is off: the ROM has no save library name at the offsets "
            "the emulator reads, and this window has no option for no save memory.";
        QTest::newRow("no name anywhere")
            << QByteArray("SAVE WRITER") << QList<fixtures::PlacedName>{} << noneAnywhere
            << noLibrary;
        // 0x1001 leaves 1 when divided by 4, so the name is in the ROM but not where the emulator
        // reads. The panel must not claim here that the ROM names no save library.
        QTest::newRow("FLASH1M_ one byte on")
            << QByteArray("SAVE WRITER") << QList<fixtures::PlacedName>{{"FLASH1M_V103", 0x1001}}
            << offTheOffsets << notAtTheOffsets;
        // SIIRTC_V001 at 0x1000 is read and listed, but a clock is not a save library. SRAM_F_V102
        // at 0x1023 leaves 3 when divided by 4 and is not read, so the sentence about the offsets
        // still follows.
        QTest::newRow("SRAM_F_ three bytes on, the clock aligned")
            << QByteArray("SAVE WRITER")
            << QList<fixtures::PlacedName>{{"SIIRTC_V001", 0x1000}, {"SRAM_F_V102", 0x1023}}
            << "The ROM holds SIIRTC_V001 (real-time clock). " + offTheOffsets << notAtTheOffsets;
        // 0x1002 is off the offsets too, yet the name is only the clock's. The offsets sentence is
        // kept for save library names, so this reads like a ROM that names none.
        QTest::newRow("only the clock off the offsets")
            << QByteArray("SAVE WRITER") << QList<fixtures::PlacedName>{{"SIIRTC_V001", 0x1002}}
            << noneAnywhere << noLibrary;
        // The title is reported because the detection reacts to it, but it does not count as a
        // save library's name: the button stays off for the same reason as with no name at all.
        QTest::newRow("a FLASH title, nothing else")
            << QByteArray("FLASHEEP") << QList<fixtures::PlacedName>{}
            << "The ROM holds the title FLASHEEP (read as a FLASH name). " + noneAnywhere
            << noLibrary;
        // One name at a read offset is enough. SRAM_V113 at 0x1021 is then passed over without a
        // word, and the missing-name reasons do not apply.
        QTest::newRow("an aligned name and one off the offsets")
            << QByteArray("SAVE WRITER")
            << QList<fixtures::PlacedName>{{"FLASH1M_V103", 0x1000}, {"SRAM_V113", 0x1021}}
            << "The ROM holds FLASH1M_V103 (Flash 128K)."
            << "";
    }
    void romSentences()
    {
        QFETCH(QByteArray, title);
        QFETCH(QList<fixtures::PlacedName>, names);
        QFETCH(QString, rom);
        QFETCH(QString, offBecause);
        // The ROM's sentence depends on the scan and not on the build, so the same expected text
        // must hold for each one, including builds added later.
        for (const Build &build : builds()) {
            PanelCase c;
            c.build = build.shortName.data();
            c.title = title;
            c.names = names;
            const Panel panel = panelOf(c);
            QCOMPARE(QString::fromStdString(panel.text.rom), rom);
            QVERIFY2(panel.lines.contains(rom), build.shortName.data());
            // Whether the button is on now depends on the build, so there is no single answer to
            // compare; the ROM sentence above has already been checked.
            if (offBecause.isEmpty())
                continue;
            QCOMPARE(QString::fromStdString(panel.text.noRecommendation), offBecause);
            QVERIFY(!panel.text.suggestion.settings);
        }
    }

    // Which of the three sentences on the build's own options for all games the panel says:
    // read from the vbam.ini beside the settings file, taken as shipped where there is none, or
    // not read by Tamsel at all; none where the section alone decides. Every build has a row.
    void ownOptionsSentencePerBuild_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("vbamIni"); // a vbam.ini with Flash, 128K and the clock on
        QTest::addColumn<int>("sentence"); // 0: none; else the sentence's number below
        const QByteArray pokemon = savedPokemon;
        const QByteArray sizeAlone = "[ZZZE]\nflashSize=131072\n";
        // Gathers the builds that have a row, so that the loop at the end can fail when a build is
        // added to builds() without one.
        QSet<QString> covered;
        // Adds the row and records its build in one step, so the coverage check cannot drift from
        // the table.
        auto row = [&](const char *name, const char *build, const QByteArray &file, bool ini,
                       int sentence) {
            QTest::newRow(name) << QString::fromLatin1(build) << file << ini << sentence;
            covered << QString::fromLatin1(build);
        };
        // The same section gives different numbers by build. Here it holds a save type, and still
        // the own options matter, because they decide whether this build applies the size and
        // clock. For vbam-next that section settles everything, hence 0.
        row("vbam-2.2, no vbam.ini", "vbam-2.2", pokemon, false, 2);
        row("vbam-2.2, a vbam.ini", "vbam-2.2", pokemon, true, 1);
        row("vbam-next, the section decides", "vbam-next", pokemon, false, 0);
        row("vbam-next, no section", "vbam-next", {}, false, 2);
        row("vbam-next, no section, a vbam.ini", "vbam-next", {}, true, 1);
        // A vbam.ini is present in the case, but this build does not take it for its own, so the
        // sentence must be the third and not the first. The mgba row below checks the same.
        row("vbam-sdl, a vbam.ini beside is not its own", "vbam-sdl", pokemon, true, 3);
        // With flashSize but no saveType the section leaves the kind of memory open, so the
        // build's own options come into play and have to be mentioned. The vba-1.8 rows show the
        // same contrast between a full section and the size alone.
        row("vbam-sdl, the size alone", "vbam-sdl", sizeAlone, false, 3);
        row("vba-1.8, the section decides", "vba-1.8", pokemon, false, 0);
        row("vba-1.8, the size alone, a vbam.ini", "vba-1.8", sizeAlone, true, 3);
        row("vba-1.8-windows, the section decides", "vba-1.8-windows", pokemon, false, 0);
        row("vba-1.8-windows, no section", "vba-1.8-windows", {}, false, 3);
        row("mgba, a vbam.ini", "mgba", pokemon, true, 3);
        for (const Build &build : builds())
            QVERIFY2(covered.contains(QString::fromUtf8(build.shortName.data(),
                                                        qsizetype(build.shortName.size()))),
                     "a build without a row");
    }
    void ownOptionsSentencePerBuild()
    {
        QFETCH(QString, build);
        QFETCH(QByteArray, file);
        QFETCH(bool, vbamIni);
        QFETCH(int, sentence);
        const QStringList sentences = {
            "Its own options come from its vbam.ini.",
            "It has no vbam.ini of its own yet, so its own options are taken as shipped "
            "(Automatic, 64K, clock off).",
            "Tamsel does not read this build's own options for all games and takes them as "
            "shipped (Automatic, 64K, clock off).",
        };
        PanelCase c;
        const QByteArray name = build.toLatin1();
        c.build = name.constData();
        c.title = "SAVE WRITER";
        c.file = file;
        // Matches the column's promise of Flash, 128K and the clock on; 3 is the save type that
        // the panel words as Flash.
        if (vbamIni)
            c.ownOptions = OwnOptions{3, true, true};
        const QString emulator = QString::fromStdString(panelOf(c).text.emulator);
        // Checks each sentence for presence and absence alike. For sentence 2, numbers 1 and 3
        // must be missing; for 0, none of the three may appear. The numbers start at 1 so that 0
        // is free to mean none.
        for (int i = 1; i <= sentences.size(); ++i)
            QVERIFY2(emulator.contains(sentences[i - 1]) == (i == sentence), qPrintable(emulator));
    }

    void saveFileSentences_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<QByteArray>("title");
        // The enum travels as an int, which Qt can already hold in a column, and is cast back in
        // the test.
        QTest::addColumn<int>("presence");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("sentence"); // a part of the save file's line
        QTest::addColumn<bool>("offerReadable");
        using P = SaveFileState::Presence;
        // A title that is no save library's name, so FLASH1M_V103 decides and the ROM counts as
        // Flash 128K. Rows that need the detection to arrive at 64K use FLASHEEP.
        const QByteArray plain = "SAVE WRITER";
        QTest::newRow("none yet") << "vbam-next" << plain << int(P::Absent) << 0
                                  << "No save file yet at /games/game.sav." << false;
        // Measured: beside a game whose names give flash 128K, VBA-M reads the flash and cuts
        // the clock bytes off; where they give 64K, the second half of the flash is lost.
        QTest::newRow("mGBA's, with the clock, the flash kept")
            << "vbam-2.2" << plain << int(P::Present) << 131088
            << "It is mGBA's save with its clock bytes: this build reads the Flash 128K it holds "
               "and cuts the clock bytes off when the game first saves."
            << false;
        // The same 131088 bytes as the row above, which is 131072 of flash and 16 of clock data.
        // Only the title differs: it brings the detection down to 64K, the save would be
        // overwritten, and so this is the one row that offers the readable copy.
        QTest::newRow("mGBA's, with the clock, a FLASH title")
            << "vbam-2.2" << QByteArray("FLASHEEP") << int(P::Present) << 131088
            << "It is mGBA's save with its clock bytes, which this build cannot read: when the "
               "game first saves, it writes an empty 64K save over it and the player's save is "
               "lost. \"Make the save file readable by VBA-M\" keeps the original beside it as "
               "/games/game.sav.mgba"
            << true;
        // 65536 bytes are 64K, half of what the ROM names. The default section asks for 128K here,
        // and the sentence must still say that the size wins.
        QTest::newRow("64K for a FLASH1M_ game, section or not")
            << "vbam-next" << plain << int(P::Present) << 65536
            << "Its size gives Flash 64K whatever is set, though the ROM names Flash 128K; a "
               "setting does not repair a save made that way."
            << false;
        QTest::newRow("128K") << "vbam-2.2" << plain << int(P::Present) << 131072
                              << "Its size gives Flash 128K whatever is set." << false;
        // On wx the size decides the kind of memory too.
        QTest::newRow("an SRAM save beside a flash game")
            << "vbam-next" << plain << int(P::Present) << 32768
            << "The save file /games/game.sav holds 32768 bytes. Its size gives SRAM whatever is "
               "set or the ROM names, though the ROM needs Flash 128K; a setting does not repair "
               "a save made that way."
            << false;
        // The same 32768 bytes as the row above, but this build's line names the file and its size
        // without saying that the size decides the memory.
        QTest::newRow("an SRAM save on SDL")
            << "vbam-sdl" << plain << int(P::Present) << 32768
            << "The save file /games/game.sav holds 32768 bytes." << false;
        QTest::newRow("could not look")
            << "vba-1.8" << plain << int(P::CouldNotLook) << 0
            << "Could not look at the save file /games/game.sav" << false;
        // panelOf sets NotLooked by itself for a build whose save place is not known; the row
        // states it as well so that the table reads true.
        QTest::newRow("the place not known")
            << "vba-1.8-windows" << plain << int(P::NotLooked) << 0
            << "Where this build keeps the save file is not known here, so Tamsel could not look "
               "for one."
            << false;
    }
    void saveFileSentences()
    {
        QFETCH(QString, build);
        QFETCH(QByteArray, title);
        QFETCH(int, presence);
        QFETCH(int, size);
        QFETCH(QString, sentence);
        QFETCH(bool, offerReadable);
        PanelCase c;
        const QByteArray name = build.toLatin1();
        c.build = name.constData();
        c.title = title;
        c.saveFile = {SaveFileState::Presence(presence), size};
        const Panel panel = panelOf(c);
        // Rows give only a part of the line, so contains is used, with the full line as the
        // failure message. The check below then takes the complete text and makes sure that it is
        // among the lines shown.
        QVERIFY2(QString::fromStdString(panel.text.saveFile).contains(sentence),
                 panel.text.saveFile.c_str());
        QCOMPARE(panel.text.offerReadableByVbam, offerReadable);
        QVERIFY(panel.lines.contains(QString::fromStdString(panel.text.saveFile)));
    }

    void readAsTheBuildReads_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("reading");
        // Both keys are in lower case. The window accepts them, this build compares letter case,
        // so each line is reported on its own.
        QTest::newRow("SDL, keys in other letter case")
            << "vbam-sdl" << QByteArray("[ZZZE]\nsavetype=3\nflashsize=131072\n")
            << "This build reads the section otherwise than the window: it does not read the "
               "saveType line; it does not read the flashSize line.";
        QTest::newRow("1.8, a comment after the value")
            << "vba-1.8" << QByteArray("[ZZZE]\nsaveType=2 ; SRAM\n")
            << "This build reads the section otherwise than the window: it reads saveType as 2, "
               "where the window takes no value.";
        // atoi stops at the first character that is no digit, so "131072x" gives 131072. The
        // window wants a whole number and takes nothing.
        QTest::newRow("1.8, atoi")
            << "vba-1.8" << QByteArray("[ZZZE]\nflashSize=131072x\n")
            << "This build reads the section otherwise than the window: it "
               "reads flashSize=131072x as 131072, where the window takes no value.";
        QTest::newRow("1.8, the header in lower case")
            << "vba-1.8" << QByteArray("[zzze]\nflashSize=131072\n")
            << "This build reads the section otherwise than the window: it finds no header of the "
               "game (it compares the header's letter case).";
        // Both headers match exactly, so what needs saying is which copy counts: the first, with
        // flashSize, and not the second, with saveType.
        QTest::newRow("1.8, two copies")
            << "vba-1.8" << QByteArray("[ZZZE]\nflashSize=131072\n[ZZZE]\nsaveType=1\n")
            << "The file holds 2 copies of this game's section; this build reads the first.";
        // An empty expected text means that the build and the window agree. The same file under
        // vba-1.8 above is reported, so this row holds the two systems' builds apart.
        QTest::newRow("Windows, the header in lower case")
            << "vba-1.8-windows" << QByteArray("[zzze]\nflashSize=131072\n") << "";
        // Header and key are in other letter case and a comment follows the value: three things
        // that set other builds apart from the window, and none of them does so here.
        QTest::newRow("wx, read as the window reads")
            << "vbam-next" << QByteArray("[zzze]\nsavetype=2 ; SRAM\n") << "";
    }
    void readAsTheBuildReads()
    {
        QFETCH(QString, build);
        QFETCH(QByteArray, file);
        QFETCH(QString, reading);
        PanelCase c;
        const QByteArray name = build.toLatin1();
        c.build = name.constData();
        c.file = file;
        const Panel panel = panelOf(c);
        QCOMPARE(QString::fromStdString(panel.text.reading), reading);
        // With nothing to report there must be no line at all: an empty reading added to the list
        // as a blank line would fail here.
        QCOMPARE(panel.lines.contains(reading), !reading.isEmpty());
    }

    void whatTheOutcomeRestsOn()
    {
        // No settings file chosen: said, and not called a missing section.
        PanelCase none;
        none.file = {};
        none.settingsFileChosen = false;
        const QString noFile = QString::fromStdString(panelOf(none).text.emulator);
        QVERIFY2(noFile.startsWith("No settings file is chosen yet (File > Setup)"),
                 qPrintable(noFile));
        QVERIFY(!noFile.contains("has no section"));
        // The file stays empty; only this flag changes, and the sentence must change from no
        // chosen file to a file without the section.
        none.settingsFileChosen = true;
        const QString noSection = QString::fromStdString(panelOf(none).text.emulator);
        QVERIFY2(noSection.startsWith("The settings file has no section for this game."),
                 qPrintable(noSection));
        QVERIFY2(noSection.contains("its own list of about a hundred games' settings, which may "
                                    "hold this game; Tamsel has no copy of that list.\u2020"),
                 qPrintable(noSection));
        QCOMPARE(QString::fromStdString(panelOf(none).text.sourceNote),
                 QString::fromUtf8("\u2020 Read from the emulator's source code, not tried here."));
        // mGBA's list was seen at work (Ruby's code), so it is not marked.
        PanelCase mgbaNone = none;
        // Copied after settingsFileChosen was set to true, so this is again a chosen file without
        // a section, now for mGBA.
        mgbaNone.build = "mgba";
        const QString mgbaNoSection = QString::fromStdString(panelOf(mgbaNone).text.emulator);
        QVERIFY2(mgbaNoSection.contains("its own list of games' settings, which may hold this "
                                        "game; Tamsel has no copy of that list."),
                 qPrintable(mgbaNoSection));
        QVERIFY(!mgbaNoSection.contains(QString::fromUtf8("\u2020")));

        // The wx build's own options: read from its vbam.ini, or taken as shipped.
        PanelCase options;
        // The case is still vbam-2.2 with the FLASHEEP title, which gives 64K on shipped options.
        // With its own save type set to Flash the build no longer goes by detection, and the
        // outcome becomes 128K with the clock on.
        options.ownOptions = OwnOptions{3, true, true};
        const Panel withOptions = panelOf(options);
        QVERIFY(QString::fromStdString(withOptions.text.emulator)
                    .contains("Its own options come from its vbam.ini."));
        QVERIFY2(QString::fromStdString(withOptions.text.emulator)
                     .contains("It will give the game Flash 128K with the clock on, by its own "
                               "save type option for all games."),
                 withOptions.text.emulator.c_str());
        // This outcome carries no mark, so the note that explains the mark must be absent as well;
        // a note without a mark would point at nothing.
        QVERIFY(!QString::fromStdString(withOptions.text.emulator)
                     .contains(QString::fromUtf8("\u2020")));
        QVERIFY(withOptions.text.sourceNote.empty());

        // A rule read from the source is said to be one.
        PanelCase clock;
        clock.build = "vba-1.8";
        // Only the clock is set, so the section leaves the save type and size to the build. The
        // panel's sentence on that case rests on the source and is marked.
        clock.file = "[ZZZE]\nrtcEnabled=1\n";
        // The mark stands on the sentence of what the game gets, and is explained once.
        const Panel marked = panelOf(clock);
        QVERIFY2(QString::fromStdString(marked.text.emulator)
                     .contains(QString::fromUtf8("(it does not read the ROM).\u2020")),
                 marked.text.emulator.c_str());
        // Counts the explaining lines: one, however many sentences carry the mark.
        QCOMPARE(marked.lines.filter(QString::fromUtf8("\u2020 Read from")).size(), 1);
        // The same build with the size instead of the clock gives neither mark nor note, so the
        // mark belongs to the rule that was applied and not to the build as a whole.
        clock.file = "[ZZZE]\nflashSize=131072\n";
        QVERIFY(!QString::fromStdString(panelOf(clock).text.emulator)
                     .contains(QString::fromUtf8("\u2020")));
        QVERIFY(panelOf(clock).text.sourceNote.empty());
        // The own options that went unmarked for vbam-2.2 are marked here, where no section is
        // present and they decide for vbam-next.
        options.build = "vbam-next";
        options.file = {};
        QVERIFY(
            QString::fromStdString(panelOf(options).text.emulator)
                .contains(QString::fromUtf8("by its own save type option for all games.\u2020")));
    }
};

// The class is declared in this source file, so the moc output is included right below; without it
// the code behind Q_OBJECT would be missing when linking.
TAMSEL_TEST_MAIN(TestBuildPanel)
#include "tst_buildpanel.moc"
