#pragma once

// Debian's VisualBoyAdvance 1.8 run as a black-box reader of the settings file: the save file
// it writes for the flash-writing ROM says what it gave the game.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace realreader {

// What a save file of the flash-writing ROM shows. 1.8 writes SRAM as 65536 bytes, like flash
// 64K; both hold the 0x42 written to offset 0, but only SRAM keeps the command bytes as data:
// 0x55 at 0x2AAA and, the last written there, 0xA0 at 0x5555. Flash leaves them 0xFF.
enum class SaveSeen { NoFile, Eeprom, Sram, Flash64K, Flash128K, Other };
SaveSeen saveSeen(const QString &path);
const char *saveSeenName(SaveSeen seen);

// X servers with no screen of their own on free displays among :160 to :169, ended when this
// goes. Each is started with -noreset: a server that resets as its last client leaves refuses
// the next client for a moment, and that client's run then writes nothing.
class VirtualDisplays {
public:
    explicit VirtualDisplays(int wanted);
    ~VirtualDisplays();
    VirtualDisplays(const VirtualDisplays &) = delete;
    VirtualDisplays &operator=(const VirtualDisplays &) = delete;

    const QStringList &names() const { return m_names; } // ":160", ...
    QString failure() const { return m_failure; }        // why none could be started

private:
    std::vector<std::unique_ptr<QProcess>> m_servers;
    QStringList m_names;
    QString m_failure;
};

// The installed VisualBoyAdvance, empty when there is none.
QString vba18Program();

// One game to run. The folder is the emulator's current folder and, unless `home` is given, its
// home: it reads vba-over.ini in the current folder, then in ~/.vba, and writes the save file as
// .vba/<base>.sav below its home.
struct Vba18Run {
    QString folder;
    QString rom;  // a file name in the folder, or a full path
    QString home; // empty: the folder
    QString savePath() const;
};

// Runs them all at once, spread over the displays, and ends each with SIGTERM after
// `milliseconds` (it writes the save file as it quits).
void runVba18(const QList<Vba18Run> &runs, const QStringList &displays, int milliseconds);

// Debian's mgba-sdl, empty when it is not installed.
QString mgbaProgram();

// One mGBA run: started in `folder` with `home` as its home and $XDG_CONFIG_HOME at
// home/.config (where it reads mgba/config.ini), ended with SIGTERM after `milliseconds`. Its
// save file is <base>.sav beside the ROM.
void runMgba(const QString &folder, const QString &home, const QString &rom, const QString &display,
             int milliseconds);

} // namespace realreader
