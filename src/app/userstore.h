#pragma once

#include <QList>
#include <QSettings>
#include <QString>

namespace tamsel {

struct Build;

// The per-user settings store: application "Tamsel", the window's placement under
// "Settings" and the settings file's location under "location".
namespace userstore {

inline constexpr char organization[] = "Tamsel";
inline constexpr char application[] = "Tamsel";

// Names the running application, which is what the store is addressed by, and its version.
void nameApplication();

// The organization the store is filed under: "Tamsel", or TAMSEL_STORE_NAME when that is set,
// so that tests that run at once each have a store of their own where the store is shared
// (the registry on Windows: HKEY_CURRENT_USER\Software\<name>\Tamsel).
QString storeName();

// The store itself, for the few places that read or write it directly.
QSettings store();

struct Placement {
    float left = 1000;
    float top = 1000;
    float width = 6500;
    float height = 6500;
};

Placement readPlacement();
void writePlacement(const Placement &placement);

// Empty text when nothing is stored.
QString readLocation();
void writeLocation(const QString &path);

// The emulator build chosen in the window ("Settings"/"Emulator"), by its short name: the
// default build when none is stored or the one stored is not a build.
const Build &readEmulator();
void writeEmulator(const Build &build);
// Whether a build has been chosen at all: until then the window asks for one.
bool emulatorChosen();

// mGBA's config.ini as stored ("Settings"/"MgbaConfig"); empty when none is. Whether Save
// writes mGBA's override too ("Settings"/"SaveForMgba", "1" or "0"), `whenNotStored` while
// nothing is.
QString readMgbaConfig();
void writeMgbaConfig(const QString &path);
bool readSaveForMgba(bool whenNotStored = false);
void writeSaveForMgba(bool on);
// mGBA's file as stored; with mGBA chosen and none stored, mGBA's own config.ini, whether or
// not it is there yet.
QString mgbaConfigOrDefault(const Build &build);

// The folder check window's placement ("Check"/"Placement", "left,top,width,height" in pixels)
// and its columns' widths ("Check"/"Columns", comma-separated pixels); empty when none is stored
// or what is stored is not four, or not all, whole numbers.
QList<int> readCheckPlacement();
void writeCheckPlacement(const QList<int> &placement);
QList<int> readCheckColumns();
void writeCheckColumns(const QList<int> &widths);

// The stored location, or the default settings file of the build stored when nothing is.
QString locationOrDefault();
QString locationOrDefault(const Build &build);

// The file the build reads at its own place (vba-over.ini in VBA-M's configuration folder, in
// ~/.vba for VisualBoyAdvance 1.8), for this user; empty where Tamsel cannot know it (see
// settingsplaces.h).
QString defaultSettingsFile(const Build &build);
QString defaultSettingsFile();
// Where File > Setup opens for this user.
QString setupStart(const Build &build);

// A single-precision value as decimal text, with no decimal point when it is whole.
QString formatSingle(float value);

} // namespace userstore
} // namespace tamsel
