/*
 * Judges one ROM by comparing what its section makes the emulator do with what the ROM names.
 * judgeRom gets the emulator's outcome once, then tries the verdicts in order of precedence and
 * returns the first that applies. The texts for a verdict come from a table indexed by the
 * enumeration's value.
 */
#include "verdict.h"

#include "outcome.h"

#include <algorithm>
#include <iterator>

namespace tamsel {

namespace {

bool disagrees(const EmulatorOutcome &outcome, const Detection &named)
{
    // An outcome that came from detection is left to `ignored`, so the two checks never both hold
    // for one ROM.
    if (outcome.noSection || outcome.detected)
        return false;
    if (named.saveMemory != SaveMemory::None && !serves(outcome.saveMemory, named.saveMemory))
        return true;
    // One direction only: a clock the section adds to a ROM that names none is no disagreement.
    return named.realTimeClock && !outcome.realTimeClock;
}

bool ignored(const EmulatorOutcome &outcome, const SectionValues &section, const Detection &named)
{
    if (!outcome.detected)
        return false;
    // A differing clock settles it; an equal one still leaves the flash size to compare.
    if (section.rtcEnabled.valid() && *section.rtcEnabled.value != named.realTimeClock)
        return true;
    if (section.flashSize.valid() && isFlash(named.saveMemory))
        return flashOfSize(*section.flashSize.value) != named.saveMemory;
    return false;
}

// In the order of the enumeration.
constexpr struct {
    std::string_view name, words;
} verdictTexts[] = {
    {"unreadable", "unreadable"},
    {"code_several_needs", "one code, several needs"},
    {"section_disagrees", "section disagrees with the ROM"},
    {"section_ignored", "section ignored"},
    {"no_save_library", "no save library named"},
    {"several_save_libraries", "several save libraries named"},
    {"ok", "ok"},
};
// Stops the build when a verdict is added without its texts, but cannot notice two rows in the
// wrong order.
static_assert(std::size(verdictTexts) == std::size_t(Verdict::Ok) + 1);

} // namespace

std::string_view verdictName(Verdict verdict)
{
    return verdictTexts[int(verdict)].name;
}

std::string_view verdictWords(Verdict verdict)
{
    return verdictTexts[int(verdict)].words;
}

Verdict judgeRom(const std::optional<SectionValues> &section, const RomScan &scan,
                 bool codeHasSeveralNeeds)
{
    if (codeHasSeveralNeeds)
        return Verdict::CodeWithSeveralNeeds;
    const Detection &named = scan.detection;
    const EmulatorOutcome outcome = emulatorOutcome(section, named);
    if (disagrees(outcome, named))
        return Verdict::SectionDisagrees;
    if (section && ignored(outcome, *section, named))
        return Verdict::SectionIgnored;
    if (named.saveMemory == SaveMemory::None && outcome.saveMemory == SaveMemory::None)
        return Verdict::NoSaveLibrary;
    if (namesSeveralSaveMemories(scan))
        return Verdict::SeveralSaveLibraries;
    return Verdict::Ok;
}

bool needsDiffer(std::span<const Detection> roms)
{
    // Comparing neighbours is enough: if each equals the next, all are equal. No ROM or a single
    // one gives false.
    return std::adjacent_find(roms.begin(), roms.end(), std::not_equal_to<>()) != roms.end();
}

} // namespace tamsel
