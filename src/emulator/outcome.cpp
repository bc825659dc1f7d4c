#include "outcome.h"

#include <optional>

namespace tamsel {

namespace {

constexpr int flash128KBytes = 131072;

std::optional<SaveMemory> explicitMemory(const SectionValues &section)
{
    switch (section.saveType.value_or(0)) {
    case 1:
        return SaveMemory::Eeprom;
    case 2:
        return SaveMemory::Sram;
    case 3:
        return SaveMemory::Flash64K; // the size comes after
    case 4:
        return SaveMemory::EepromSensor;
    case 5:
        return SaveMemory::None;
    default:
        return std::nullopt; // automatic
    }
}

// The old release chooses when the game first writes, with the clock and the size the section
// gives (a key in other letter case aside, which it does not read).
std::string oldReleaseWhenAutomatic(const std::optional<SectionValues> &section)
{
    const bool clock = section && section->rtcEnabled.value_or(false);
    const bool big = section && section->flashSize == flash128KBytes;
    std::string text = "The old 1.8 release does not read the ROM: it gives ";
    text += big ? "Flash 128K" : "Flash 64K";
    text += " or SRAM once the game first saves, with the clock ";
    text += clock ? "on" : "off";
    if (section && section->otherLetterCase)
        text += ", and skips the lines here spelled in other letter case";
    return text + ".";
}

} // namespace

EmulatorOutcome emulatorOutcome(const std::optional<SectionValues> &section,
                                const Detection &detection)
{
    EmulatorOutcome outcome;
    outcome.noSection = !section;
    const std::optional<SaveMemory> chosen = section ? explicitMemory(*section) : std::nullopt;
    if (!chosen) {
        outcome.detected = true;
        outcome.saveMemory = detection.saveMemory;
        outcome.realTimeClock = detection.realTimeClock;
        outcome.oldRelease = oldReleaseWhenAutomatic(section);
        return outcome;
    }
    outcome.saveMemory = *chosen;
    outcome.clockFromDefault = !section->rtcEnabled;
    outcome.realTimeClock = section->rtcEnabled.value_or(defaultRealTimeClock);
    if (*chosen == SaveMemory::Flash64K) {
        outcome.sizeFromDefault = !section->flashSize;
        outcome.saveMemory = section->flashSize == flash128KBytes ? SaveMemory::Flash128K
                             : section->flashSize                 ? SaveMemory::Flash64K
                                                                  : defaultFlash;
    }
    if (section->otherLetterCase)
        outcome.oldRelease =
            "The old 1.8 release skips the lines here spelled in other letter case.";
    return outcome;
}

bool namesSeveralSaveMemories(const RomScan &scan)
{
    std::optional<SaveMemory> first;
    for (LibraryKind kind : saveLibraryKinds(scan)) {
        const SaveMemory memory = saveMemoryOf(kind);
        if (first && *first != memory)
            return true;
        first = memory;
    }
    return false;
}

std::string_view saveMemoryName(SaveMemory memory)
{
    switch (memory) {
    case SaveMemory::None:
        break;
    case SaveMemory::Eeprom:
        return "EEPROM";
    case SaveMemory::Sram:
        return "SRAM";
    case SaveMemory::Flash64K:
        return "Flash 64K";
    case SaveMemory::Flash128K:
        return "Flash 128K";
    case SaveMemory::EepromSensor:
        return "EEPROM + Sensor";
    }
    return "no save memory";
}

std::string outcomeSummary(const EmulatorOutcome &outcome)
{
    std::string text(saveMemoryName(outcome.saveMemory));
    if (outcome.sizeFromDefault)
        text += " (default)";
    text += outcome.realTimeClock ? ", clock on" : ", clock off";
    if (outcome.clockFromDefault)
        text += " (default)";
    if (outcome.detected)
        text += ", detected";
    return text;
}

} // namespace tamsel
