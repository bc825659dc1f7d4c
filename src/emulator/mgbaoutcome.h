#pragma once

#include "buildoutcome.h"
#include "mgbafile/override.h"
#include "rom/romscan.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamsel::mgba {

// What mGBA 0.10 gives a game it does not know itself, from its override in config.ini. A game
// on mGBA's own list gets what the list says whatever config.ini holds; the program has no copy
// of that list, so every outcome holds only where mGBA has no entry of its own.
struct MgbaOutcome {
    enum class Memory {
        FirstUse, // no savetype: mGBA gives the game what it first uses, flash 64K
        Sram,
        Eeprom, // 8 KiB
        Eeprom512,
        Flash64K,
        Flash128K,
        None,
    };
    Memory memory = Memory::FirstUse;
    bool realTimeClock = false; // set by the hardware bit only: the ROM's SIIRTC_V does not
    bool hardwareFromOverride = false;
    std::uint64_t otherHardware = 0; // the override's bits other than the clock's
    // No savetype and the ROM names FLASH1M_: mGBA gives the game flash 64K, half of its flash.
    bool flash128KLost = false;
    // SRAM of 64 KiB (savetype=SRAM512) rather than 32 KiB.
    bool sram64K = false;
    // No savetype and a game code that starts with "F" (the Classic NES series'): mGBA gives
    // EEPROM of its own accord, whatever the game uses. Measured with mgba-sdl 0.10.1.
    bool eepromByCode = false;

    bool operator==(const MgbaOutcome &) const = default;

    // The size of the save file mGBA writes beside the ROM: the memory's, and for SRAM and flash
    // 16 bytes of clock after it; nothing where the game's first use decides, or for EEPROM with
    // the clock (not known).
    std::optional<std::uint32_t> saveFileSize() const;
};

// `gameCode`: the ROM's, which mGBA also goes by where no savetype decides.
MgbaOutcome mgbaOutcome(const OverrideValues &values, const RomScan &scan,
                        std::string_view gameCode);

// A few words: "Flash 128K, clock on", "detected at first use (flash 64K), clock off".
std::string mgbaOutcomeSummary(const MgbaOutcome &outcome);

// The save memory mGBA gives, in the settings file's terms. A game left to its first use gets
// what it uses, as the ROM's names tell, except that any flash is flash 64K.
SaveMemory appliedSaveMemory(const MgbaOutcome &outcome, const Detection &named);

// The override lines "Use the ROM's settings" would write; empty where the ROM names no save
// library.
std::string mgbaSuggestion(std::string_view gameCode, const Detection &detection);

// The folder check's verdict for mGBA, in the words of the emulator builds' verdicts. The
// override disagrees where it names another save memory than the ROM does, or where its hardware
// line clears the clock that the ROM names. It is ignored where mGBA's first use decides and
// gives something else (flash 64K for FLASH1M_, no clock for SIIRTC_V), with or without an
// override.
BuildVerdict judgeMgba(const OverrideValues &values, const RomScan &scan, std::string_view gameCode,
                       bool codeHasSeveralNeeds);

} // namespace tamsel::mgba
