#pragma once

#include <QString>

namespace tamsel::mgba {

// What decides where mGBA keeps config.ini.
struct ConfigPlaces {
    enum class System { Unix, Windows, MacOs };
    System system = System::Unix;
    QString home;          // the user's home folder
    QString xdgConfigHome; // $XDG_CONFIG_HOME, when set
    QString appData;       // %APPDATA%, when set
    QString programFolder; // the folder of mGBA.exe, when known
    bool portable = false; // a portable.ini stands beside mGBA.exe
};

// Unix: $XDG_CONFIG_HOME/mgba/config.ini (an absolute $XDG_CONFIG_HOME only), else
// ~/.config/mgba/config.ini; Windows: beside mGBA.exe when a portable.ini stands there, else
// %APPDATA%\mGBA\config.ini; macOS: ~/Library/Application Support/mGBA/config.ini.
QString mgbaConfigPath(const ConfigPlaces &places);

// The places of this system and user; `programFolder` is where mGBA.exe stands, when known.
ConfigPlaces currentConfigPlaces(const QString &programFolder = {});

// Where mGBA keeps config.ini for this user.
QString usualMgbaConfigPath();

} // namespace tamsel::mgba
