#pragma once

#include "emulator/buildsurroundings.h"
#include "mgbafile/mgbafile.h"
#include "rom/firstentry.h"
#include "rom/header.h"
#include "rom/romfile.h"
#include "rom/romscan.h"
#include "settingsfile/format.h"
#include "settingsfile/settingsfile.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel {

class ZipitLibrary;

// The code a window shows before any game is open. A command that needs no game, such as an
// import, looks for this code until a ROM has been read.
inline constexpr std::string_view noGameCode = "Game Code";

// The open game's record: its code, the settings file in use, what the last lookup or write
// found there, and the ROM chosen last. The open game keeps it; a window only shows it.
struct GameRecord {
    std::string code{noGameCode}; // one character per byte, as the window shows it
    QString settingsPath;
    bool hasSection = false; // the game's section is in the file
    int linesExamined = 0;   // how far the last lookup counted
    int sectionLine = 0;     // the line of the section's header, when it has one
    QString chosenRom;       // the file chosen last, opened or not (an archive as zipit named it)

    bool operator==(const GameRecord &) const = default;
};

// Every command's answer carries what to tell the user. The message is empty when there is
// nothing to say; a message always means that the command did not do all of its work.
struct RomOpening {
    std::optional<RomIdentity> identity; // when it could be read
    QString message;
};

struct GameLookup {
    std::optional<GameSettings> settings; // the section's settings, when it was found
    QString message;
};

// What File > Save did: the settings file written or not, and the message, if any, of what it
// could not do (mGBA's file not written after the settings file was, say).
struct SaveCommand {
    QString message;
    bool settingsSaved = false;
};

// What the emulator will make of the settings shown, for the panel that says so.
struct EmulatorPanelContent {
    std::string verdict; // the first line: what the game will get, at a glance
    VerdictLevel level = VerdictLevel::Information;
    std::string action; // the second: the one thing to do
    PanelAction button = PanelAction::None;
    std::vector<std::string> details; // the rest
    std::vector<std::string> lines;   // all of them, in order; none until a ROM has been scanned
    bool canUseRom = false;           // a section gives the game what its ROM names on the build
    bool offerReadableSave = false;   // "Make the save file readable by VBA-M"
    bool offerEmpty128KSave = false;  // "Make an empty 128K save file"
};

// The open game: its record, its ROM as the emulator looks at it, the settings file it is saved
// in, and whether the settings shown are still those of the game before. A window asks the
// user, passes the answer to one of these commands and then shows the record and what the
// command returned. No command takes the record from the window.
class OpenGame {
public:
    explicit OpenGame(QStringList zipitCandidates);
    ~OpenGame();
    OpenGame(const OpenGame &) = delete;
    OpenGame &operator=(const OpenGame &) = delete;

    // Where zipit is looked for; the library is loaded again from there when next needed.
    void setZipitCandidates(const QStringList &candidates);

    // Opening takes two steps, so that a window can show the game and its settings before the
    // whole ROM is read. The first step reads the identity of a ROM image, or of an archive's
    // first entry (extracted into a private folder that stays until the scan), and keeps the
    // file open for the scan. When it fails, the game that was open before stays open.
    // `path` keeps the bytes it was chosen by, which name the save file.
    RomOpening readIdentity(const FilePath &path);
    // Then the scan of the ROM just identified. `gameShownBefore`: the window showed a game
    // before this one, and it still shows that game's settings when the record has no section.
    QString scan(bool gameShownBefore);

    // The game's record as the last command left it.
    const GameRecord &record() const { return m_record; }
    // Takes a record as it stands, so that a test can start a command from members it set on
    // purpose. The program never calls it: the record changes only through the commands.
    void assumeRecord(const GameRecord &record) { m_record = record; }

    // The settings file in use: the location chosen in Setup, or the one Save takes afresh.
    void useSettingsFile(const QString &path) { m_record.settingsPath = path; }

    // Finds the game's section and reads its settings.
    GameLookup lookup();
    // Writes the settings shown as the game's section, last in the file. The message is empty
    // when the save worked.
    QString save(const GameSettings &shown);
    // File > Save: the settings file, then, with Save writing mGBA's file too, the game's
    // override there. Where mGBA's override differs from what the save would write, `ask`
    // is asked whether to write mGBA's file too; No saves the settings file only.
    SaveCommand saveAll(const GameSettings &shown,
                        const std::function<bool(const QString &question)> &ask);
    // Copies the game's section into a config file.
    QString exportSection(const QString &configPath);
    // Puts a config file's section into the settings file.
    QString importSection(const QString &configPath);

    // What the chosen build will make of `shown` once saved, with the lines a save keeps. Before
    // a ROM has been scanned, only the first line: choose a build, or open a game.
    EmulatorPanelContent emulatorPanelContent(const GameSettings &shown) const;
    // What makes the chosen build give the game what its ROM needs; none where no section can.
    // The settings shown then count as this game's, not the previous game's.
    std::optional<GameSettings> useRomSettings(const GameSettings &shown);
    // With mGBA chosen: the panel in mGBA's terms alone.
    EmulatorPanelContent mgbaPanelContent(const BuildPanelText &text,
                                          const GameSettings &shown) const;

    // The emulator build the panel speaks of. Choosing one, opening a game and lookAgain look
    // once where the build keeps the save file, and at its own options beside the settings file.
    void chooseBuild(const Build &build);
    const Build &build() const { return m_surroundings.build(); }
    void lookAgain();
    // Until a build has been chosen, the panel asks for one, with a game open or not.
    void setBuildChosen(bool chosen) { m_surroundings.setBuildChosen(chosen); }
    // The file the chosen build reads where it is not the file in use; empty where it is, or
    // where that is not known.
    QString fileItReads() const;
    // The open game's save file where the chosen build keeps it; empty where that is not known.
    FilePath saveFilePath() const { return m_surroundings.saveFile().file(); }

    // mGBA's config.ini beside the settings file. It is read at each lookup for the panel and,
    // with `saveToo`, written after the settings file at each save. An empty path means that no
    // file is chosen.
    void useMgbaFile(const QString &config, bool saveToo);
    // Reads the game's override from mGBA's file again; the message names the file when it
    // cannot be read.
    QString readMgba();
    // Whether a save of `shown` changes what mGBA takes from the game's override; Save asks
    // before it writes mGBA's file too. The two summaries say what mGBA gives the game now and
    // what it would give after the save.
    bool mgbaOverrideChanges(const GameSettings &shown) const;
    std::string mgbaNow() const;
    std::string mgbaAfterSave(const GameSettings &shown) const;
    // Writes the game's override into mGBA's file after the settings file was saved. A message
    // says that the settings file was saved, that mGBA's file was not, and why. With
    // `readAgain` the file is read afresh first, because time has passed since readMgba (the
    // user was asked a question); otherwise the save is built on the bytes readMgba read.
    QString saveMgba(const GameSettings &shown, bool readAgain);

    // The game opened last, and its ROM as scanned.
    const std::optional<RomIdentity> &identity() const { return m_identity; }
    const std::optional<RomScan> &romScan() const { return m_scan; }
    bool showsPreviousGame() const { return m_showsPreviousGame; }

private:
    ZipitLibrary &zipit();

    // The ROM between the two steps of opening it, open from its identity to its scan; the file
    // is closed before its folder goes.
    struct PendingRom {
        std::unique_ptr<ExtractionFolder> folder; // an archive's entry lives here until the scan
        std::unique_ptr<RomFile> file;
    };

    GameRecord m_record;
    SettingsFile m_file;
    std::string m_readElsewhere;     // the file the build reads instead of the file in use
    mutable std::string m_afterSave; // the file a save would write, for the panel
    BuildSurroundingsLook m_surroundings;
    FilePath m_romPath{QString()}; // the image or the archive opened, which names the save file
    QString m_mgbaConfig;
    bool m_mgbaSaveToo = false;
    bool m_mgbaThere = false; // mGBA's file was there when last read or written
    mgba::MgbaFile m_mgba;
    mgba::OverrideValues m_mgbaValues; // as the last lookup or save left them
    std::optional<RomIdentity> m_identity;
    std::optional<RomScan> m_scan;
    std::optional<PendingRom> m_pending;
    bool m_showsPreviousGame = false; // no section: the settings shown are the game's before
    std::unique_ptr<ZipitLibrary> m_zipit;
    QStringList m_zipitCandidates;
};

} // namespace tamsel
