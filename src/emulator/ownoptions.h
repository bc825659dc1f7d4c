#pragma once

#include "files/filepath.h"

#include <QString>

#include <optional>
#include <string_view>

namespace tamsel {

// The wx build's own options for all games (Options > Game Boy Advance > Configure), kept in
// its vbam.ini, group [preferences]. They count where a section does not decide.
struct OwnOptions {
    int saveType = 0;           // 0 automatic, 1 EEPROM, 2 SRAM, 3 flash, 4 EEPROM with sensor,
                                // 5 no save memory
    bool flash128K = false;     // flashSize: 0 is 64K, 1 is 128K
    bool realTimeClock = false; // rtcEnabled

    bool operator==(const OwnOptions &) const = default;
};

// The options a vbam.ini gives: its [preferences] saveType, flashSize and rtcEnabled, each as
// shipped where the file leaves it out or gives a value the program would not write.
OwnOptions readOwnOptions(std::string_view vbamIni);

// Where the options come from.
struct OwnOptionsFound {
    OwnOptions options;
    enum class Source { File, NoFile, Unreadable } source = Source::NoFile;
    QString path;   // the vbam.ini looked for
    QString reason; // why it could not be read
};

// vbam.ini beside the settings file at `settingsPath` (the wx build keeps the two in one
// folder), read and never written; the options as shipped where there is none, and where no
// settings file is chosen.
OwnOptionsFound findOwnOptions(const FilePath &settingsPath);

} // namespace tamsel
