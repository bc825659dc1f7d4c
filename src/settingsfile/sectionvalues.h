#pragma once

#include "savememory/savememory.h"

#include <optional>
#include <string>

namespace tamsel {

// One key of a section as read: whether a line of the key is there, the value of the line that
// counts as it is written there (blanks around it aside), and what that value stands for when
// it is one the emulator takes. The text is kept so that a value one reading refuses
// ("saveType=5 ; none", "flashSize=0x10000") can still be judged by another.
template <typename T> struct SettingValue {
    bool present = false;
    std::string raw;
    std::optional<T> value;

    bool valid() const { return value.has_value(); }
    bool operator==(const SettingValue &) const = default;
};

// What a reading takes from one game's section: for each key the emulator knows, the line of
// it that counts. Tamsel's own reading takes keys letter case aside and the last line of each;
// readAsBuild reads as a given build does.
struct SectionValues {
    SettingValue<bool> rtcEnabled;       // an integer; anything but 0 is on
    SettingValue<FlashSize> flashSize;   // 65536 or 131072
    SettingValue<SaveType> saveType;     // 0 to 5
    SettingValue<bool> mirroringEnabled; // 1 or 0

    // The old SDL release compares the header and the keys exactly: set when the header or a
    // key the reading takes is spelled in other letter case than the emulator's own.
    bool otherLetterCase = false;

    bool operator==(const SectionValues &) const = default;
};

} // namespace tamsel
