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
    QString home;
    QString configHome; // $XDG_CONFIG_HOME as set, or empty
    QString dataHome;   // $XDG_DATA_HOME as set, or empty
};
PlaceEnvironment currentPlaceEnvironment();

// The places of `build` on the environment's platform, in its order.
std::vector<SettingsPlace> placesOf(const Build &build, const PlaceEnvironment &environment);
// The folder of a place; empty for the folder a build is started in.
QString placeFolder(const SettingsPlace &place, const PlaceEnvironment &environment);

// The build's own settings file: vba-over.ini in the first place that is not the folder it is
// started in. Empty where no place is known on this platform, and for a build that reads none.
QString buildSettingsFile(const Build &build, const PlaceEnvironment &environment);

// Whether the build reads the settings file in use, and if not, which file it reads.
struct SettingsFileRead {
    enum class State {
        Reads,      // the file in use is the one it reads
        ReadsOther, // it reads `reads` (or, where no file is there yet, would read it first)
        NotKnown,   // where it reads on this platform was not measured
        ReadsNone,  // it reads no settings file at all (mGBA)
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
