#pragma once

#include "emulator/buildview.h"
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
#include <vector>

namespace tamsel {

class ZipitLibrary;

// What a window knows of the open game and its settings file: the code it shows, the file in
// use, and what the last lookup or write found there. A window hands its own copy to each call
// and keeps the one that comes back.
struct GameRecord {
    std::string code; // as shown, one byte a character
    QString inipath;
    bool found = false; // the game's section is in the file
    int linenum = 0;    // how far the last lookup counted
    int sectline = 0;   // the line of the section's header, when found

    bool operator==(const GameRecord &) const = default;
};

// Every call's answer carries what to tell the user, if anything: empty when there is nothing
// to say. A message always means the command did not do its work.
struct RomOpening {
    QString rompath; // the file opened, as a window keeps it (an archive as zipit named it)
    std::optional<RomIdentity> identity; // when it could be read
    QString message;
};

struct GameLookup {
    GameRecord record;
    std::optional<GameSettings> settings; // the section's settings, when it was found
    QString message;
};

struct GameCommand {
    GameRecord record;
    QString message;
};

// What File > Save did: the settings file written or not, and the message, if any, of what it
// could not do (mGBA's file not written after the settings file was, say).
struct SaveCommand {
    GameRecord record;
    QString message;
    bool settingsSaved = false;
};

// What the emulator will make of the settings shown, for the panel that says so.
struct EmulatorView {
    std::vector<std::string> lines;  // none until a ROM has been scanned
    bool canUseRom = false;          // a section gives the game what its ROM names on the build
    bool offerReadableSave = false;  // "Make the save file readable by VBA-M"
    bool offerEmpty128KSave = false; // "Make an empty 128K save file"
};

// The open game: its ROM as the emulator looks at it, the settings file it is saved in, and
// whether the settings shown are still those of the game before. A window asks the user, calls
// one of these and shows what comes back.
class OpenGame {
public:
    explicit OpenGame(QStringList zipitCandidates);
    ~OpenGame();
    OpenGame(const OpenGame &) = delete;
    OpenGame &operator=(const OpenGame &) = delete;

    // Where zipit is looked for; the library is loaded again from there when next needed.
    void setZipitCandidates(const QStringList &candidates);

    // Opening is two steps, so that a window can show the game and its settings before the
    // ROM is read through. First the identity of a ROM image, or of an archive's first entry
    // (extracted into a private folder, which stays until the scan); the file stays open for
    // the scan. On failure the game open before stays open.
    RomOpening readIdentity(const QString &path);
    // Then the scan of the ROM just identified. `gameShownBefore`: the window showed a game
    // before this one, whose settings it still shows when `record` has no section.
    QString scan(const GameRecord &record, bool gameShownBefore);

    // Finds the game's section and reads its settings.
    GameLookup lookup(GameRecord record);
    // Writes the settings shown as the game's section, last in the file.
    GameCommand save(GameRecord record, const GameSettings &shown);
    // File > Save: the settings file, then, with Save writing mGBA's file too, the game's
    // override there. Where mGBA's override says otherwise than the save would make it, `ask`
    // is asked whether to write mGBA's file too; No saves the settings file only.
    SaveCommand saveAll(GameRecord record, const GameSettings &shown,
                        const std::function<bool(const QString &question)> &ask);
    // Copies the game's section into a config file.
    QString exportSection(const GameRecord &record, const QString &configPath);
    // Puts a config file's section into the settings file.
    GameCommand importSection(GameRecord record, const QString &configPath);

    // What the chosen build will make of `shown` once saved, with the lines a save keeps.
    EmulatorView emulatorView(const GameRecord &record, const GameSettings &shown) const;
    // What makes the chosen build give the game what its ROM needs; none where no section can.
    // The settings shown are then no longer the previous game's.
    std::optional<GameSettings> useRomSettings(const GameRecord &record, const GameSettings &shown);

    // The emulator build the panel speaks of. Choosing one, opening a game and lookAgain look
    // once where the build keeps the save file, and at its own options beside the settings file.
    void chooseBuild(const Build &build, const GameRecord &record);
    const Build &build() const { return m_view.build(); }
    void lookAgain(const GameRecord &record);
    // The open game's save file where the chosen build keeps it; empty where that is not known.
    QString saveFilePath() const { return m_view.saveFile().path; }

    // mGBA's config.ini beside the settings file: read at each lookup for the panel, and, with
    // `saveToo`, written after the settings file at each save. An empty path: none.
    void useMgbaFile(const QString &config, bool saveToo);
    // Reads the game's override from mGBA's file again; the message names the file when it
    // cannot be read.
    QString readMgba(const GameRecord &record);
    // Whether a save of `shown` changes what mGBA takes from the game's override: Save asks
    // before it writes mGBA's file too. The override as mGBA reads it now, and after.
    bool mgbaOverrideChanges(const GameRecord &record, const GameSettings &shown) const;
    std::string mgbaNow(std::string_view gameCode) const;
    std::string mgbaAfterSave(const GameRecord &record, const GameSettings &shown) const;
    // Writes the game's override into mGBA's file, after the settings file was saved: the
    // message, if any, says that the settings file was saved and mGBA's file was not, and why.
    // `readAgain`: the file is read afresh first (time passed since readMgba, e.g. a question);
    // else the save is built on the bytes readMgba read.
    QString saveMgba(const GameRecord &record, const GameSettings &shown, bool readAgain);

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

    SettingsFile m_file;
    mutable std::string m_afterSave; // the file a save would write, for the panel
    BuildView m_view;
    QString m_romPath; // the image or the archive opened, which names the save file
    QString m_mgbaConfig;
    bool m_mgbaSaveToo = false;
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
