#pragma once

#include "builds.h"
#include "files/failure.h"

#include <QString>

#include <optional>
#include <vector>

namespace tamsel {

// What decides where a build's places are on this system and for this user.
struct PlaceEnvironment {
    Platform platform = Platform::Linux;
    QString home;       // on Windows %USERPROFILE%
    QString configHome; // $XDG_CONFIG_HOME as set, or empty
    QString dataHome;   // $XDG_DATA_HOME as set, or empty
    QString appData;    // %APPDATA% as set, or empty
    // The folder of the chosen emulator's own program, where Tamsel has been shown it; empty
    // where not (Tamsel does not search for emulators' programs).
    QString programFolder;
};
PlaceEnvironment currentPlaceEnvironment();

// The places of `build` on the environment's platform, in its order.
std::vector<SettingsPlace> placesOf(const Build &build, const PlaceEnvironment &environment);
// The folder of a place, with "/" between folders; empty for the folder a build is started
// in, for its program's folder where that is not known, and for a place that does not count
// because the file it needs is not in it.
QString placeFolder(const SettingsPlace &place, const PlaceEnvironment &environment);

// The file the build reads (vba-over.ini; for mGBA its config.ini) at its own place: the first
// fixed place it looks in, where a place that is not verified counts only while the file is in
// it. Empty where no place is known on this platform or for this user.
struct OwnFile {
    QString path;
    Evidence evidence = Evidence::Measured;
    // It reads a file beside its program, in a folder Tamsel has not been shown.
    bool besideUnseenProgram = false;
};
OwnFile ownFileOf(const Build &build, const PlaceEnvironment &environment);

// The build's own settings file, ownFileOf's path; empty for a build that reads none.
QString buildSettingsFile(const Build &build, const PlaceEnvironment &environment);

// The settings file in use while none is chosen: the build's own file; for a build that reads
// none, or whose places are not known on this platform, the default build's. Empty where Tamsel
// cannot know the file: beside a build's own program, or where the default build's place is not
// known either (VBA-M on Windows). File > Setup is the way there.
QString defaultSettingsFile(const Build &build, const PlaceEnvironment &environment);
// Where File > Setup opens: the default settings file where there is one, else the home folder
// with no name in it.
QString setupStart(const Build &build, const PlaceEnvironment &environment);

// Where mGBA keeps its config.ini for this user; empty where that is not known.
QString mgbaConfigFile(const PlaceEnvironment &environment);
QString usualMgbaConfigPath();

// Whether the build reads the settings file in use, and if not, which file it reads.
struct SettingsFileRead {
    enum class State {
        Reads,      // the file in use is the one it reads
        ReadsOther, // it reads `reads` (or, where no file is there yet, would read it first)
        NotKnown,   // where it reads on this platform was not measured
        ReadsNone,  // it reads no settings file at all (mGBA)
        // It reads the one beside its program, a folder Tamsel has not been shown: whether
        // that is the file in use is not known.
        BesideProgram,
    };
    State state = State::NotKnown;
    QString reads;              // the file it reads, as the platform writes paths
    bool readsExists = false;   // that file is there
    bool currentFolder = false; // a vba-over.ini in the folder it is started in comes first
    Evidence evidence = Evidence::Measured; // how the place it reads is known
};
SettingsFileRead settingsFileRead(const Build &build, const QString &inUse,
                                  const PlaceEnvironment &environment);

// Whether `path` is the own settings file of some build here: the first save may make its
// folder.
bool isOwnSettingsFile(const QString &path, const PlaceEnvironment &environment);

// Makes the folder of `file` and any folder above it that is missing, each for its owner
// alone, so that a first save can create the file there. Nothing when the folder is there.
std::optional<Failure> makeFolderOf(const QString &file);

} // namespace tamsel
