/*
 * Works out which save memory and clock mGBA gives a game under a set of override values, and
 * judges that against what the ROM names. mgbaOutcome() makes the outcome from the values, the
 * scan and the game code. The save file's size, the summary text and the applied memory are all
 * derived from that outcome, and judgeMgba() compares it with the detection to reach a verdict.
 */
#include "mgbaoutcome.h"

#include "mgbafile/configfile.h"
#include "recommendation.h"

#include <algorithm>

namespace tamsel::mgba {

namespace {

// Both SRAM types give the same memory here; mgbaOutcome() keeps their difference in `sram64K`.
MgbaOutcome::Memory memoryOf(Savetype type)
{
    switch (type) {
    case Savetype::Sram:
    case Savetype::Sram512:
        return MgbaOutcome::Memory::Sram;
    case Savetype::Eeprom:
        return MgbaOutcome::Memory::Eeprom;
    case Savetype::Eeprom512:
        return MgbaOutcome::Memory::Eeprom512;
    case Savetype::Flash512:
        return MgbaOutcome::Memory::Flash64K;
    case Savetype::Flash1M:
        return MgbaOutcome::Memory::Flash128K;
    case Savetype::None:
        break;
    }
    return MgbaOutcome::Memory::None;
}

// The match goes one way: applied EepromSensor satisfies a named Eeprom, but applied Eeprom does
// not satisfy a named EepromSensor, because the sensor would be missing.
bool sameMemory(SaveMemory applied, SaveMemory named)
{
    return applied == named || (applied == SaveMemory::EepromSensor && named == SaveMemory::Eeprom);
}

} // namespace

// No value means the size cannot be told, which differs from 0, the size of an empty file.
std::optional<std::uint32_t> MgbaOutcome::saveFileSize() const
{
    std::uint32_t size = 0;
    switch (memory) {
    case Memory::FirstUse:
        return std::nullopt;
    case Memory::Sram:
        size = sram64K ? 65536 : 32768;
        break;
    case Memory::Eeprom:
    case Memory::Eeprom512:
        // Measured with a game that writes flash: the file stays the memory's size, clock or
        // not; whether a game that writes EEPROM gets the clock's bytes is not known.
        if (realTimeClock)
            return std::nullopt;
        return memory == Memory::Eeprom ? 8192 : 512;
    case Memory::Flash64K:
        size = 65536;
        break;
    case Memory::Flash128K:
        size = 131072;
        break;
    case Memory::None:
        return 0; // an empty file, clock or not
    }
    // The clock adds 16 bytes: flash 128K with the clock on gives 131072 + 16 = 131088.
    return realTimeClock ? size + 16 : size;
}

MgbaOutcome mgbaOutcome(const OverrideValues &values, const RomScan &scan,
                        std::string_view gameCode)
{
    MgbaOutcome outcome;
    // An explicit save type wins over the game code, even when it is None. The leading F counts
    // only where no type is set.
    if (values.saveType) {
        outcome.memory = memoryOf(*values.saveType);
        outcome.sram64K = *values.saveType == Savetype::Sram512;
    } else if (gameCode.starts_with('F')) {
        outcome.memory = MgbaOutcome::Memory::Eeprom;
        outcome.eepromByCode = true;
    }
    // A hardware value of 0 still counts as an override: it turns the clock off, which judgeMgba()
    // tells apart from no hardware value at all.
    if (values.hardware) {
        outcome.hardwareFromOverride = true;
        outcome.realTimeClock = (*values.hardware & hardware::clock) != 0;
        outcome.otherHardware = *values.hardware & ~hardware::clock;
    }
    // First use gives flash 64K at most, so a 128K library name anywhere in the scan means half of
    // the memory is missing. An explicit type is not flagged here, even one that is too small.
    outcome.flash128KLost = outcome.memory == MgbaOutcome::Memory::FirstUse
                            && std::find(scan.kinds.begin(), scan.kinds.end(), LibraryKind::Flash1M)
                                   != scan.kinds.end();
    return outcome;
}

std::string mgbaOutcomeSummary(const MgbaOutcome &outcome)
{
    std::string text;
    switch (outcome.memory) {
    case MgbaOutcome::Memory::FirstUse:
        text = "detected at first use (flash 64K)";
        break;
    case MgbaOutcome::Memory::Sram:
        text = outcome.sram64K ? "SRAM 64K" : "SRAM";
        break;
    case MgbaOutcome::Memory::Eeprom:
        text = outcome.eepromByCode ? "EEPROM (by the game code's F)" : "EEPROM";
        break;
    case MgbaOutcome::Memory::Eeprom512:
        text = "EEPROM 512 bytes";
        break;
    case MgbaOutcome::Memory::Flash64K:
        text = "Flash 64K";
        break;
    case MgbaOutcome::Memory::Flash128K:
        text = "Flash 128K";
        break;
    case MgbaOutcome::Memory::None:
        text = "no save memory";
        break;
    }
    text += outcome.realTimeClock ? ", clock on" : ", clock off";
    return text;
}

// `named` matters only at first use, where the named memory is taken as what the game gets, except
// that flash 128K shrinks to 64K.
SaveMemory appliedSaveMemory(const MgbaOutcome &outcome, const Detection &named)
{
    switch (outcome.memory) {
    case MgbaOutcome::Memory::FirstUse:
        return named.saveMemory == SaveMemory::Flash128K ? SaveMemory::Flash64K : named.saveMemory;
    case MgbaOutcome::Memory::Sram:
        return SaveMemory::Sram;
    case MgbaOutcome::Memory::Eeprom:
        // The tilt bit alone decides between the two EEPROM kinds; other hardware bits change
        // nothing here.
        return (outcome.otherHardware & hardware::tilt) != 0 ? SaveMemory::EepromSensor
                                                             : SaveMemory::Eeprom;
    case MgbaOutcome::Memory::Eeprom512:
        return SaveMemory::Eeprom;
    case MgbaOutcome::Memory::Flash64K:
        return SaveMemory::Flash64K;
    case MgbaOutcome::Memory::Flash128K:
        return SaveMemory::Flash128K;
    case MgbaOutcome::Memory::None:
        break;
    }
    return SaveMemory::None;
}

// Empty when the detection leads to no recommended settings.
std::string mgbaSuggestion(std::string_view gameCode, const Detection &detection)
{
    const RomRecommendation recommendation = romRecommendation(detection, FlashSize::None);
    return recommendation.settings ? overrideLines(gameCode, *recommendation.settings)
                                   : std::string();
}

// The first check that matches decides, so a contradiction by the override is reported before a
// need that it leaves unmet.
BuildVerdict judgeMgba(const OverrideValues &values, const RomScan &scan, std::string_view gameCode,
                       bool codeHasSeveralNeeds)
{
    if (codeHasSeveralNeeds)
        return BuildVerdict::CodeWithSeveralNeeds;
    const Detection &named = scan.detection;
    const MgbaOutcome outcome = mgbaOutcome(values, scan, gameCode);
    const bool firstUse = outcome.memory == MgbaOutcome::Memory::FirstUse;
    // Example: a save type of Flash512 on a ROM that names flash 128K gives Flash64K against
    // Flash128K, a disagreement. First use is left to the check further down, and a ROM that names
    // no memory has nothing to compare.
    if (!firstUse && named.saveMemory != SaveMemory::None
        && !sameMemory(appliedSaveMemory(outcome, named), named.saveMemory))
        return BuildVerdict::SectionDisagrees;
    if (named.realTimeClock && outcome.hardwareFromOverride && !outcome.realTimeClock)
        return BuildVerdict::SectionDisagrees;
    // A correct save type is not enough by itself: Flash1M on a ROM that names flash 128K and a
    // clock still ends here when no hardware value is set.
    if ((firstUse && named.saveMemory == SaveMemory::Flash128K)
        || (named.realTimeClock && !outcome.hardwareFromOverride))
        return BuildVerdict::SectionIgnored;
    // An explicit memory, or EEPROM chosen by the game code, passes as Ok even though the ROM
    // names none.
    if (named.saveMemory == SaveMemory::None
        && (firstUse || outcome.memory == MgbaOutcome::Memory::None))
        return BuildVerdict::NoLibraryName;
    return BuildVerdict::Ok;
}

} // namespace tamsel::mgba
