#pragma once

#include <cstdint>

namespace tamsel {

// Where an emulator build keeps a game's save file.
enum class SaveFilePlace {
    BesideRom,    // the ROM's (or the archive's) folder: <base>.sav
    EmulatorHome, // .vba in the user's home folder: ~/.vba/<base>.sav
    NotKnown,     // not measured for this build
};

// What one look at the place found.
struct SaveFileState {
    enum class Presence { NotLooked, Absent, Present, CouldNotLook };
    Presence presence = Presence::NotLooked;
    std::int64_t size = 0; // of a file that is there

    bool operator==(const SaveFileState &) const = default;
};

inline constexpr std::int64_t flash64KSaveBytes = 65536;
inline constexpr std::int64_t flash128KSaveBytes = 131072;
// mGBA writes 16 bytes of the clock after the flash when the game has one.
inline constexpr std::int64_t mgbaClockBytes = 16;

// What the size of a save file that is there says.
enum class SaveFileSize {
    Flash64K,           // 65536 bytes: flash 64K (or 1.8's SRAM)
    Flash128K,          // 131072 bytes: flash 128K
    Flash64KWithClock,  // 65536 + 16: mGBA's flash 64K with its clock bytes
    Flash128KWithClock, // 131072 + 16: mGBA's flash 128K with its clock bytes
    Other,              // a size none of these
};
constexpr SaveFileSize saveFileSize(std::int64_t size)
{
    switch (size) {
    case flash64KSaveBytes:
        return SaveFileSize::Flash64K;
    case flash128KSaveBytes:
        return SaveFileSize::Flash128K;
    case flash64KSaveBytes + mgbaClockBytes:
        return SaveFileSize::Flash64KWithClock;
    case flash128KSaveBytes + mgbaClockBytes:
        return SaveFileSize::Flash128KWithClock;
    default:
        return SaveFileSize::Other;
    }
}

// The size of an mGBA save with clock bytes once they are cut off; 0 for any other size.
constexpr std::int64_t sizeWithoutClock(std::int64_t size)
{
    const SaveFileSize kind = saveFileSize(size);
    return kind == SaveFileSize::Flash64KWithClock || kind == SaveFileSize::Flash128KWithClock
               ? size - mgbaClockBytes
               : 0;
}

} // namespace tamsel
