#include "outcome.h"

#include <optional>

namespace tamsel {

namespace {

// What the section's save type gives; nothing when the emulator detects it (no valid type, or
// automatic). Flash takes the section's size, or the default one.
std::optional<SaveMemory> explicitMemory(const SectionValues &section)
{
    if (!section.saveType.value)
        return std::nullopt;
    return memoryOfSaveType(*section.saveType.value,
                            section.flashSize.value.value_or(flashSizeOf(defaultFlash)));
}

// The old release chooses when the game first writes, with the clock and the size the section
// gives (a key in other letter case aside, which it does not read).
std::string oldReleaseWhenAutomatic(const std::optional<SectionValues> &section)
{
    const bool clock = section && section->rtcEnabled.value.value_or(false);
    const bool big = section && section->flashSize.value == FlashSize::K128;
    std::string text = "The old 1.8 release does not read the ROM: it gives ";
    text += saveMemoryName(big ? SaveMemory::Flash128K : SaveMemory::Flash64K);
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
    outcome.clockFromDefault = !section->rtcEnabled.valid();
    outcome.realTimeClock = section->rtcEnabled.value.value_or(defaultRealTimeClock);
    outcome.sizeFromDefault = isFlash(*chosen) && !section->flashSize.valid();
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
