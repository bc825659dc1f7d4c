// The open game without a window: opening in two steps, the record each command leaves, and
// what the emulator will make of the settings shown.
#include "fixtures.h"

#include "game/opengame.h"
#include "rom/zipitlibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace tamsel;

namespace {

const QString movedMessage =
    QStringLiteral("VBA-over.ini has been moved, deleted, or renamed. Please click setup.");
const QString chooseLocation =
    QStringLiteral("Click setup to choose the location of VBA-over.ini from File:Setup");
const char previousGameLine[] = "The settings file has no section for this game; the settings "
                                "shown are still those of the previous game.";

// A ROM of 64 KiB that names a 128K flash library and the clock.
QByteArray flashRom(const QByteArray &code)
{
    QByteArray rom = fixtures::romImage("GAME " + code, code, 64 * 1024);
    rom.replace(0x4000, 12, "FLASH1M_V103");
    rom.replace(0x8000, 11, "SIIRTC_V001");
    return rom;
}

bool says(const EmulatorPanelContent &view, const std::string &words)
{
    for (const std::string &line : view.lines)
        if (line.find(words) != std::string::npos)
            return true;
    return false;
}

} // namespace

Q_DECLARE_METATYPE(GameRecord)
Q_DECLARE_METATYPE(GameSettings)
Q_DECLARE_METATYPE(std::optional<GameSettings>)

class TestOpenGame : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // The file the default build reads, so that what it does is judged by this file.
    QString ini() const { return fixtures::fileItReads(); }

    // A record as earlier commands might have left it: a code, the settings file, and counts
    // that the next command must keep or replace.
    GameRecord record(const std::string &code = "AXVE") const
    {
        return GameRecord{code, ini(), true, 7, 9, {}};
    }

    QString writeRom(const QString &name, const QByteArray &rom)
    {
        fixtures::writeFile(path(name), rom);
        return path(name);
    }

    // Opens a ROM image as a window does: the identity, the lookup, then the scan; true when
    // nothing went wrong.
    bool open(OpenGame &game, const QString &rom)
    {
        game.useSettingsFile(ini());
        const RomOpening opening = game.readIdentity(rom);
        if (!opening.message.isEmpty())
            return false;
        game.lookup();
        return game.scan(false).isEmpty();
    }

private slots:
    void cleanup()
    {
        QFile::remove(ini());
        QDir(ini()).removeRecursively();
    }

    // An archive's entry is read from a private folder that lasts from the identity to the
    // scan and no longer.
    void opensInTwoStepsAndRemovesTheExtractedEntryAfterTheScan()
    {
        QTemporaryDir tmp;
        const fixtures::TemporaryFolderAt temporaryFolder(tmp.path());
        const QString archive = path(QStringLiteral("game.zip"));
        QVERIFY(fixtures::writeZip(archive, {{"game.gba", flashRom("AZIP")}}));

        OpenGame game(ZipitLibrary::defaultCandidates());
        const RomOpening opening = game.readIdentity(archive);
        QCOMPARE(opening.message, QString());
        QCOMPARE(game.record().chosenRom, archive);
        QCOMPARE(game.record().code, std::string("AZIP"));
        QVERIFY(opening.identity);
        QCOMPARE(opening.identity->code, std::string("AZIP"));
        QCOMPARE(opening.identity->title, std::string("GAME AZIP\0\0\0", 12));
        QVERIFY(!game.romScan()); // read only in the second step
        QCOMPARE(QDir(tmp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 1);

        QCOMPARE(game.scan(false), QString());
        QVERIFY(game.romScan());
        QCOMPARE(game.romScan()->detection, (Detection{SaveMemory::Flash128K, true}));
        QCOMPARE(QDir(tmp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }

    // A ROM that cannot be opened leaves the game before open, its scan included.
    void aFailedOpenKeepsTheGameBefore_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // written unless empty
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing.gba" << QByteArray() << "does not exist";
        QTest::newRow("too short") << "short.gba" << QByteArray(0xA4, '\0') << "ends before";
        QTest::newRow("archive of no ROM")
            << "notes.zip" << QByteArray() << "is not a Game Boy Advance ROM image";
    }
    void aFailedOpenKeepsTheGameBefore()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        if (!bytes.isEmpty())
            fixtures::writeFile(path(name), bytes);
        if (name.endsWith(QLatin1String(".zip")))
            QVERIFY(fixtures::writeZip(path(name), {{"notes.txt", "text"}}));

        OpenGame game(ZipitLibrary::defaultCandidates());
        QVERIFY(open(game, writeRom(QStringLiteral("ruby.gba"), flashRom("AXVE"))));
        const RomOpening opening = game.readIdentity(path(name));
        QVERIFY2(opening.message.contains(reason), qPrintable(opening.message));
        QCOMPARE(game.record().chosenRom, path(name)); // the file chosen, though it did not open
        QVERIFY(!opening.identity);
        QCOMPARE(game.identity()->code, std::string("AXVE"));
        QCOMPARE(game.record().code, std::string("AXVE"));
        QCOMPARE(game.scan(false), QString()); // nothing pending: the scan stays
        QCOMPARE(game.romScan()->detection, (Detection{SaveMemory::Flash128K, true}));
    }

    // What a lookup finds, and which of the record's counts it keeps.
    void lookupKeepsTheRecord_data()
    {
        QTest::addColumn<QByteArray>("file"); // "-" for none, "/" for a folder
        QTest::addColumn<bool>("noLocation");
        QTest::addColumn<GameRecord>("expected"); // code, settingsPath and chosenRom aside
        QTest::addColumn<std::optional<GameSettings>>("settings");
        QTest::addColumn<QString>("message");

        QTest::newRow("found") << QByteArray(
            "[AXPE]\r\nsaveType=1\r\n[axve]\r\nrtcEnabled=1\r\nsaveType=2\r\n")
                               << false << GameRecord{{}, {}, true, 3, 3, {}}
                               << std::optional(GameSettings{true, FlashSize::None, SaveType::Sram})
                               << QString();
        QTest::newRow("not found: the header line is kept")
            << QByteArray("[AXPE]\r\nsaveType=1\r\n") << false
            << GameRecord{{}, {}, false, 2, 9, {}} << std::optional<GameSettings>() << QString();
        QTest::newRow("missing: the counts are kept")
            << QByteArray("-") << false << GameRecord{{}, {}, false, 7, 9, {}}
            << std::optional<GameSettings>() << movedMessage;
        QTest::newRow("no location: nothing said")
            << QByteArray("-") << true << GameRecord{{}, {}, false, 7, 9, {}}
            << std::optional<GameSettings>() << QString();
        QTest::newRow("a folder") << QByteArray("/") << false << GameRecord{{}, {}, false, 7, 9, {}}
                                  << std::optional<GameSettings>()
                                  << "Error75\r\nPath/File access error";
        QTest::newRow("past the last line")
            << QByteArray("# filler\r\n").repeated(32768) + "[AXVE]\r\n"
            << false << GameRecord{{}, {}, false, 32767, 9, {}} << std::optional<GameSettings>()
            << "Error6\r\nOverflow";
    }
    void lookupKeepsTheRecord()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, noLocation);
        QFETCH(GameRecord, expected);
        QFETCH(std::optional<GameSettings>, settings);
        QFETCH(QString, message);
        if (file == "/")
            QVERIFY(QDir().mkpath(ini()));
        else if (file != "-")
            fixtures::writeFile(ini(), file);
        GameRecord given = record();
        if (noLocation)
            given.settingsPath.clear();

        OpenGame game(ZipitLibrary::defaultCandidates());
        game.assumeRecord(given);
        const GameLookup lookup = game.lookup();
        expected.code = given.code;
        expected.settingsPath = given.settingsPath;
        QCOMPARE(game.record(), expected);
        QCOMPARE(lookup.settings, settings);
        QCOMPARE(lookup.message, message);
    }

    // Save, export and import say what they did through the record, and leave it as it was
    // when they could not work.
    void commandsKeepTheRecord()
    {
        fixtures::writeFile(ini(), "[AXVE]\r\nsaveType=1\r\n[AXPE]\r\nsaveType=2\r\n");
        OpenGame game(ZipitLibrary::defaultCandidates());
        const GameSettings shown{false, FlashSize::None, SaveType::Sram};

        game.assumeRecord(record());
        QCOMPARE(game.save(shown), QString());
        QCOMPARE(game.record(), (GameRecord{"AXVE", ini(), true, 7, 3, {}}));
        QCOMPARE(fixtures::readFile(ini()),
                 QByteArray("[AXPE]\r\nsaveType=2\r\n[AXVE]\r\nrtcEnabled=0\r\nsaveType=2\r\n"));

        // Another game's section imported: the game has its section still, where it was.
        const QString config = path(QStringLiteral("other.VBC"));
        fixtures::writeFile(config, "[BPEE]\r\nsaveType=3\r\n");
        QCOMPARE(game.importSection(config), QString());
        QCOMPARE(game.record(), (GameRecord{"AXVE", ini(), true, 7, 3, {}}));
        // Its own section imported lands last; a game with no section there is not found.
        fixtures::writeFile(config, "[AXVE]\r\nsaveType=4\r\n");
        QCOMPARE(game.importSection(config), QString());
        QCOMPARE(game.record(), (GameRecord{"AXVE", ini(), true, 7, 5, {}}));
        game.assumeRecord(record("ZZZZ"));
        QCOMPARE(game.importSection(config), QString());
        QCOMPARE(game.record(), (GameRecord{"ZZZZ", ini(), false, 7, 9, {}}));

        const QString exported = path(QStringLiteral("exported.VBC"));
        game.assumeRecord(record());
        QCOMPARE(game.exportSection(exported), QString());
        QCOMPARE(fixtures::readFile(exported), QByteArray("[AXVE]\r\nsaveType=4\r\n"));

        // Failures: the record stays as it was, and nothing is written.
        const QByteArray before = fixtures::readFile(ini());
        GameRecord nowhere = record();
        nowhere.settingsPath.clear();
        game.assumeRecord(nowhere);
        QCOMPARE(game.importSection(config), chooseLocation);
        QCOMPARE(game.record(), nowhere);
        QCOMPARE(game.exportSection(path(QStringLiteral("never.VBC"))), chooseLocation);
        QVERIFY(!QFile::exists(path(QStringLiteral("never.VBC"))));
        GameRecord folder = record();
        folder.settingsPath = m_dir.path();
        game.assumeRecord(folder);
        const QString failed = game.save(shown);
        QVERIFY2(failed.contains(QStringLiteral("Could not save to the settings file")),
                 qPrintable(failed));
        QCOMPARE(game.record(), folder);
        QCOMPARE(fixtures::readFile(ini()), before);
    }

    // Before any ROM has been read the record names the caption the window shows in the code's
    // place, and the settings file chosen is the one a command uses.
    void theRecordBeforeAnyGame()
    {
        OpenGame game(ZipitLibrary::defaultCandidates());
        QCOMPARE(game.record(), GameRecord{});
        QCOMPARE(game.record().code, std::string("Game Code"));
        game.useSettingsFile(ini());
        QCOMPARE(game.record().settingsPath, ini());
        QVERIFY(!game.record().hasSection);
    }

    // Right after a save the panel reads the section as the saved file, read afresh, gives it;
    // once the file is read again, as that file gives it.
    void emulatorPanelAfterASave_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<GameSettings>("shown");
        QTest::newRow("kept lines of a size and a type the emulator would not take")
            << QByteArray("[AXVE]\r\nflashSize=0x10000\r\nmirroringEnabled=1\r\nsaveType=5\r\n")
            << GameSettings{true, FlashSize::None, SaveType::None};
        QTest::newRow("LF, other letter case, two copies")
            << QByteArray("[axve]\nSAVETYPE=1\nuseBios=1\n[AXPE]\nsaveType=2\n[AXVE]\nfoo=1\n")
            << GameSettings{false, FlashSize::K128, SaveType::None};
        QTest::newRow("lone CR, no ending at the end")
            << QByteArray("[AXVE]\rflashSize=131072\rrtcEnabled=1")
            << GameSettings{false, FlashSize::None, SaveType::Flash};
    }
    void emulatorPanelAfterASave()
    {
        QFETCH(QByteArray, file);
        QFETCH(GameSettings, shown);
        fixtures::writeFile(ini(), file);
        const QString rom = writeRom(QStringLiteral("ruby.gba"), flashRom("AXVE"));
        // The build whose rules are nearest to those these cases were written for: its panel
        // follows the section.
        const Build &next = *findBuild("vbam-next");
        OpenGame game(ZipitLibrary::defaultCandidates());
        game.useSettingsFile(ini());
        game.chooseBuild(next);
        QVERIFY(open(game, rom));
        QCOMPARE(game.save(shown), QString());
        QVERIFY(game.record().hasSection);
        const std::vector<std::string> afterSave = game.emulatorPanelContent(shown).lines;

        OpenGame fresh(ZipitLibrary::defaultCandidates());
        fresh.useSettingsFile(ini());
        fresh.chooseBuild(next);
        QVERIFY(open(fresh, rom));
        QVERIFY(fresh.record().hasSection);
        QCOMPARE(fresh.record().sectionLine, game.record().sectionLine);
        QCOMPARE(afterSave, fresh.emulatorPanelContent(shown).lines);

        // Changed elsewhere and looked up again: the panel follows the file as it is now.
        fixtures::writeFile(ini(), "[AXVE]\r\nflashSize=65536\r\nsaveType=2\r\n");
        game.lookup();
        QVERIFY(game.record().hasSection);
        OpenGame changed(ZipitLibrary::defaultCandidates());
        changed.useSettingsFile(ini());
        changed.chooseBuild(next);
        QVERIFY(open(changed, rom));
        QCOMPARE(game.emulatorPanelContent(shown).lines, changed.emulatorPanelContent(shown).lines);
        QVERIFY(game.emulatorPanelContent(shown).lines != afterSave);
    }

    // The panel's text follows the record and the settings shown; whether the settings shown
    // are the previous game's lasts until a save or the ROM's settings.
    void emulatorPanelFollowsTheRecordAndTheSettingsShown()
    {
        OpenGame game(ZipitLibrary::defaultCandidates());
        game.useSettingsFile(ini());
        // The build whose rules are nearest to those this case was written for.
        game.chooseBuild(*findBuild("vbam-next"));
        const GameSettings shown{false, FlashSize::K64, SaveType::Eeprom};
        QCOMPARE(game.emulatorPanelContent(shown).lines, std::vector<std::string>());
        QVERIFY(!game.emulatorPanelContent(shown).canUseRom);
        QVERIFY(!game.useRomSettings(shown)); // no ROM scanned

        fixtures::writeFile(ini(), "[AXPE]\r\nsaveType=1\r\n");
        const QString rom = writeRom(QStringLiteral("ruby.gba"), flashRom("AXVE"));
        QCOMPARE(game.readIdentity(rom).message, QString());
        game.lookup();
        const GameRecord r = game.record();
        QVERIFY(!r.hasSection);
        QCOMPARE(game.scan(true), QString());
        EmulatorPanelContent view = game.emulatorPanelContent(shown);
        QVERIFY(view.canUseRom);
        QVERIFY(says(view, previousGameLine));
        QVERIFY(says(view, "The settings file has no section for this game. It will give the game "
                           "Flash 128K with the clock on, detected from the ROM's names"));

        // A record that says found is read as a save of what is shown would leave the file.
        GameRecord found = r;
        found.hasSection = true;
        game.assumeRecord(found);
        view = game.emulatorPanelContent(shown);
        QVERIFY(says(view, "It will give the game EEPROM"));
        QVERIFY(!says(view, "The settings file has no section for this game. It"));

        game.assumeRecord(r);
        const std::optional<GameSettings> needed = game.useRomSettings(shown);
        QCOMPARE(needed, std::optional(GameSettings{true, FlashSize::K128, SaveType::Flash}));
        QVERIFY(!game.showsPreviousGame());
        QVERIFY(!says(game.emulatorPanelContent(*needed), previousGameLine));

        // A game shown before whose own section is found shows its own settings.
        QCOMPARE(game.readIdentity(rom).message, QString());
        game.assumeRecord(found);
        QCOMPARE(game.scan(true), QString());
        QVERIFY(!game.showsPreviousGame());
        QCOMPARE(game.readIdentity(rom).message, QString());
        game.assumeRecord(r);
        QCOMPARE(game.scan(true), QString());
        QVERIFY(game.showsPreviousGame());
        QCOMPARE(game.save(shown), QString());
        QVERIFY(!game.showsPreviousGame());
    }

    // With mGBA's file chosen, mGBA's lines weigh its override against what the chosen build
    // gives with the section a save of what is shown would write.
    void mgbasLinesWeighItAgainstTheBuildsOutcome()
    {
        const QString config = path(QStringLiteral("config.ini"));
        fixtures::writeFile(config, "[override.AXVE]\nsavetype=SRAM\n");
        fixtures::writeFile(ini(), "[AXVE]\r\nsaveType=2\r\n");
        const QString rom = writeRom(QStringLiteral("ruby.gba"), flashRom("AXVE"));
        OpenGame game(ZipitLibrary::defaultCandidates());
        game.useSettingsFile(ini());
        game.chooseBuild(*findBuild("vbam-next")); // it applies a section's save type
        game.useMgbaFile(config, false);
        QVERIFY(open(game, rom));
        QVERIFY(game.record().hasSection);
        const EmulatorPanelContent eeprom =
            game.emulatorPanelContent({false, FlashSize::K64, SaveType::Eeprom});
        QVERIFY(says(eeprom, "mGBA's override and the settings file differ: mGBA gives SRAM, clock "
                             "off, the emulator EEPROM, clock off"));
        const EmulatorPanelContent flash =
            game.emulatorPanelContent({true, FlashSize::K128, SaveType::Flash});
        QVERIFY(says(flash, "mGBA's override and the settings file differ: mGBA gives SRAM, clock "
                            "off, the emulator Flash 128K, clock on"));
        QFile::remove(config);
    }

    // Save with mGBA's file too: mGBA's override is read first, and one that cannot be read
    // stops the save before either file is written; the question is asked only where the
    // override says otherwise, and its answer decides whether mGBA's file is written after the
    // settings file.
    void savesForMgbaTooInOneCommand_data()
    {
        QTest::addColumn<bool>("configReadable");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("settingsWritten");
        QTest::addColumn<bool>("mgbaWritten");
        QTest::newRow("mGBA's file unreadable") << false << true << false << false;
        QTest::newRow("asked, yes") << true << true << true << true;
        QTest::newRow("asked, no") << true << false << true << false;
    }
    void savesForMgbaTooInOneCommand()
    {
        QFETCH(bool, configReadable);
        QFETCH(bool, answer);
        QFETCH(bool, settingsWritten);
        QFETCH(bool, mgbaWritten);
        const QByteArray settingsBefore = "[AAAA]\r\nsaveType=1\r\n";
        fixtures::writeFile(ini(), settingsBefore);
        const QString config = path(QStringLiteral("config.ini"));
        const QByteArray override = "[override.AXVE]\nsavetype=SRAM\n";
        QDir(config).removeRecursively();
        QFile::remove(config);
        if (configReadable)
            fixtures::writeFile(config, override);
        else
            QVERIFY(QDir().mkpath(config)); // a folder where the file should be

        OpenGame game(ZipitLibrary::defaultCandidates());
        game.useMgbaFile(config, true);
        QVERIFY(open(game, writeRom(QStringLiteral("ruby.gba"), flashRom("AXVE"))));
        const GameSettings shown{true, FlashSize::K128, SaveType::Flash};
        QStringList questions;
        const GameRecord before = game.record();
        const SaveCommand saved = game.saveAll(shown, [&](const QString &question) {
            questions << question;
            return answer;
        });

        QCOMPARE(saved.settingsSaved, settingsWritten);
        if (settingsWritten) {
            QVERIFY(game.record().hasSection);
            QCOMPARE(game.record().sectionLine, 3); // after [AAAA]'s two lines
        } else {
            QCOMPARE(game.record(), before); // as the open left it
        }
        QCOMPARE(saved.message.isEmpty(), configReadable);
        if (!configReadable)
            QVERIFY2(saved.message.contains(QDir::toNativeSeparators(config)),
                     qPrintable(saved.message));
        QCOMPARE(questions.size(), configReadable ? 1 : 0);
        if (configReadable)
            QVERIFY2(questions.first().contains(QDir::toNativeSeparators(config))
                         && questions.first().contains("gives SRAM"),
                     qPrintable(questions.first()));
        QCOMPARE(fixtures::readFile(ini()) != settingsBefore, settingsWritten);
        if (configReadable)
            QCOMPARE(fixtures::readFile(config) != override, mgbaWritten);
        QDir(config).removeRecursively();
        QFile::remove(config);
    }
};

QTEST_GUILESS_MAIN(TestOpenGame)
#include "tst_opengame.moc"
