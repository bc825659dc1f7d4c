/*
 * Works out which save memory and clock a game ends up with on one emulator build, then judges,
 * words and tries to improve that result. The path through buildOutcome is layered: the save type
 * is settled first, then the section's size and clock, and last a save file already there, which
 * can override the memory chosen before it. The flags set on the way record who decided what, and
 * judgeBuild, the summaries and buildSuggestion read those flags instead of working the rules out
 * again. A verdict or summary therefore has to be given an outcome computed from the same section
 * and save file. To find what would help, buildSuggestion runs buildOutcome again on changed
 * copies of its inputs.
 */
#include "buildoutcome.h"

#include "recommendation.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace tamsel {

namespace {

// Ties reading a build's rule to noting how that rule is known. It holds a reference, so the
// outcome must outlive it, and it can set restsOnSource but not clear it. Reading a rule's value
// directly leaves no trace, which suits a rule that is looked at but does not decide anything yet.
struct Reckoning {
    BuildOutcome &outcome;
    void relyOn(Evidence evidence)
    {
        if (evidence == Evidence::ReadFromSource)
            outcome.restsOnSource = true;
    }
    // Marks the outcome even when the value turns out false or Never: that a build ignores
    // something is also a rule the result rests on.
    template <typename T> const T &rely(const Rule<T> &rule)
    {
        relyOn(rule.evidence);
        return rule.value;
    }
};

// Any value other than these two, Never among them, gives false.
bool applies(Applies when, bool explicitType)
{
    return when == Applies::Always || (when == Applies::WithExplicitType && explicitType);
}

// What a game uses first, which is what a build without detection gives it.
SaveMemory firstUse(SaveMemory needed, FlashSize size)
{
    // The flash size the ROM names is dropped in favour of the one set: a ROM naming Flash 128K
    // gets Flash 64K where the options say 64K. The sensor variant becomes plain EEPROM. None
    // passes through unchanged, and the caller takes it as "unknown".
    switch (needed) {
    case SaveMemory::Flash64K:
    case SaveMemory::Flash128K:
        return flashOfSize(size);
    case SaveMemory::EepromSensor:
        return SaveMemory::Eeprom;
    default:
        return needed;
    }
}

} // namespace

// The steps depend on their order. Size and clock rules need to know whether the save type is
// explicit, and the save file rules compare against the memory that all earlier steps arrived at.
BuildOutcome buildOutcome(const Build &build, const RomScan &scan,
                          const std::optional<SectionValues> &section,
                          const BuildSurroundings &surroundings)
{
    BuildOutcome outcome;
    Reckoning reckon{outcome};
    // Both must hold for the given options to count. If the build reads none, or no file was
    // found, default-constructed options stand in, whatever surroundings.ownOptions contains.
    const bool readsOptions = build.readsOwnOptions.value && surroundings.ownOptionsFromFile;
    const OwnOptions own = readsOptions ? surroundings.ownOptions : OwnOptions{};
    const bool ownAsShipped = !readsOptions;

    // The save type: the section's, where the build applies it, else the options'.
    // An explicit Automatic in the section counts too where the build applies the section's
    // type: the detection runs, whatever the options say.
    std::optional<SaveType> sectionType;
    // An Automatic in the section matters only if the options hold another type for it to
    // override. With saveType 0 in the options too, it would change nothing, so the rule is not
    // relied on and cannot mark the outcome as resting on source.
    if (section && section->saveType.value
        && (*section->saveType.value != SaveType::Auto || own.saveType != 0)) {
        if (reckon.rely(build.sectionSaveType)) {
            sectionType = section->saveType.value;
            // One bit per save type number. The rule as a whole may have been run while this
            // particular type was not, and then the outcome still rests on the source.
            if (!(build.measuredSaveTypes & (1u << saveTypeNumber(*sectionType))))
                outcome.restsOnSource = true;
        } else if (*section->saveType.value != SaveType::Auto) {
            // An Automatic that is not applied is not reported as ignored; just an explicit type
            // is.
            outcome.saveTypeIgnored = true;
        }
    }
    // An applied Automatic still fills sectionType, so value_or keeps it and does not fall back to
    // the options. With a non-zero type in the options and an applied Automatic in the section,
    // type is Auto and the branches for no explicit type below are taken.
    const SaveType type = sectionType.value_or(SaveType(own.saveType));
    const bool explicitType = type != SaveType::Auto;
    const FlashSize ownSize = own.flash128K ? FlashSize::K128 : FlashSize::K64;
    if (explicitType) {
        outcome.typeFrom = sectionType && *sectionType != SaveType::Auto
                               ? BuildOutcome::TypeFrom::Section
                               : BuildOutcome::TypeFrom::OwnOptions;
        outcome.saveMemory = *memoryOfSaveType(type, ownSize);
        outcome.realTimeClock = own.realTimeClock;
        // The size in the options means something for flash alone. This is provisional: an applied
        // section size clears it further down, as an applied section clock clears
        // clockFromOwnOptions.
        outcome.sizeFromOwnOptions = isFlash(outcome.saveMemory);
        outcome.clockFromOwnOptions = true;
    } else if (reckon.rely(build.automatic) == Automatic::Detection) {
        // Detection supplies both memory and clock, so neither is marked as coming from the
        // options.
        outcome.typeFrom = BuildOutcome::TypeFrom::Detection;
        outcome.saveMemory = scan.detection.saveMemory;
        outcome.realTimeClock = scan.detection.realTimeClock;
    } else {
        outcome.typeFrom = BuildOutcome::TypeFrom::FirstUse;
        const SaveMemory named = romNeeds(scan).needs.saveMemory;
        outcome.saveMemory = firstUse(named, ownSize);
        // Nothing in the ROM tells what the game first uses; if that is flash, it gets the size
        // set.
        outcome.firstUseUnknown = named == SaveMemory::None;
        // Kept apart from saveMemory, which stays None at this point when the ROM names no
        // library. The words for the user are then built from this size.
        outcome.flashIfFirstUsed = flashOfSize(ownSize);
        outcome.realTimeClock = own.realTimeClock;
        outcome.sizeFromOwnOptions = isFlash(outcome.saveMemory);
        outcome.clockFromOwnOptions = true;
    }

    // The section's size and clock, where and when the build applies them.
    if (section && section->flashSize.value) {
        // An applied size on a game without flash has no effect, yet it does not count as ignored.
        // With options at 64K and a section at 128K, a flash game goes from Flash 64K to Flash
        // 128K and the size no longer counts as the options'.
        if (applies(reckon.rely(build.sectionFlashSize), explicitType)) {
            if (isFlash(outcome.saveMemory)) {
                outcome.saveMemory = flashOfSize(*section->flashSize.value);
                outcome.sizeFromOwnOptions = false;
            }
            if (outcome.firstUseUnknown) {
                outcome.flashIfFirstUsed = flashOfSize(*section->flashSize.value);
                outcome.sizeFromOwnOptions = false;
            }
        } else {
            outcome.flashSizeIgnored = true;
        }
    }
    if (section && section->rtcEnabled.value) {
        if (applies(reckon.rely(build.sectionClock), explicitType)) {
            outcome.realTimeClock = *section->rtcEnabled.value;
            outcome.clockFromOwnOptions = false;
        } else {
            outcome.clockIgnored = true;
        }
    }
    // Where the options from vbam.ini decide something, the outcome rests on how the build
    // reads that file.
    if (readsOptions && own != OwnOptions{}
        && (outcome.typeFrom == BuildOutcome::TypeFrom::OwnOptions || outcome.sizeFromOwnOptions
            || outcome.clockFromOwnOptions))
        reckon.relyOn(build.readsOwnOptions.evidence);
    // Covers a build that reads no options as well as one whose file was not found. The last
    // condition is for a build that does read options and ended with an automatic type: even if
    // detection then supplied everything, the assumed options were part of getting there.
    outcome.ownOptionsAsShipped =
        ownAsShipped
        && (outcome.typeFrom == BuildOutcome::TypeFrom::OwnOptions || outcome.sizeFromOwnOptions
            || outcome.clockFromOwnOptions || (build.readsOwnOptions.value && !explicitType));

    // A save file already there.
    const SaveFileState &save = surroundings.saveFile;
    const bool savePresent = save.presence == SaveFileState::Presence::Present;
    // The size is looked up whatever the presence, but the result is used only together with
    // savePresent.
    const std::optional<SaveMemory> saveMemory = memoryOfSaveFile(save.size);
    // Takes the cases where the file would change the kind of memory. Flash beside flash is left
    // to the branch below, where just the size is in question: a 128K flash file beside an EEPROM
    // game is handled here, a 64K flash file beside a Flash 128K game there.
    if (savePresent && saveMemory && build.saveFileDecidesType.value
        && !(isFlash(*saveMemory) && isFlash(outcome.saveMemory))) {
        // Its size decides the kind too: flash 128K beside an EEPROM game, SRAM beside a flash
        // one.
        reckon.relyOn(build.saveFileDecidesType.evidence);
        // As with the save types, one bit per file size that was run. It is checked before the
        // comparison, so a file that agrees with the outcome can mark it too.
        if (!(build.saveFileSizesRun & saveFileSizeBit(save.size)))
            outcome.restsOnSource = true;
        // A file of EEPROM size fits the sensor variant as well, so it must not replace
        // EepromSensor with plain Eeprom and be reported as forcing something.
        if (*saveMemory != outcome.saveMemory
            && !(*saveMemory == SaveMemory::Eeprom
                 && outcome.saveMemory == SaveMemory::EepromSensor)) {
            outcome.saveMemory = *saveMemory;
            // Both flags are set, so code that asks only whether the file forced the result, as
            // judgeBuild does, needs one test. Code that tells the two cases apart has to test
            // typeForcedBySaveFile first.
            outcome.sizeForcedBySaveFile = true;
            outcome.typeForcedBySaveFile = true;
            outcome.sizeFromOwnOptions = false;
        }
    } else if (savePresent && isFlash(outcome.saveMemory)) {
        const SaveFileSize kind = saveFileSize(save.size);
        if (kind == SaveFileSize::Flash64KWithClock || kind == SaveFileSize::Flash128KWithClock) {
            // Not a size it knows: the game gets what it would without the file, and the file
            // is read as that flash and rewritten so at the first save. The clock bytes go; a
            // 128K flash read as 64K loses its second half.
            if (reckon.rely(build.destroysMgbaClockSave)) {
                // Real flash data is lost in one combination: 131072 + 16 bytes read as Flash 64K.
                // The same file read as Flash 128K, or a 64K file with clock bytes, loses the
                // clock bytes alone.
                if (kind == SaveFileSize::Flash128KWithClock
                    && outcome.saveMemory == SaveMemory::Flash64K)
                    outcome.saveFileDestroyed = true;
                else
                    outcome.clockBytesLost = true;
                if (kind == SaveFileSize::Flash64KWithClock)
                    outcome.restsOnSource = true; // only 131072 + 16 bytes were run
            }
        } else if (kind == SaveFileSize::Flash64K || kind == SaveFileSize::Flash128K) {
            const SaveMemory forced =
                kind == SaveFileSize::Flash64K ? SaveMemory::Flash64K : SaveMemory::Flash128K;
            // The rule is relied on before the sizes are compared, so its evidence counts even
            // where the file agrees. A 65536-byte file beside a Flash 128K outcome turns it into
            // Flash 64K; beside Flash 64K it changes nothing and no flag is set.
            if (reckon.rely(build.saveFileDecidesSize) && forced != outcome.saveMemory) {
                outcome.saveMemory = forced;
                outcome.sizeForcedBySaveFile = true;
            }
        }
    }
    // Has to follow the save file step, which may have turned the memory into EEPROM or away from
    // it.
    outcome.eepromSavesLost = !build.losesEepromSaves.empty()
                              && (outcome.saveMemory == SaveMemory::Eeprom
                                  || outcome.saveMemory == SaveMemory::EepromSensor);
    outcome.ownListMayApply = !section && build.ownGameList.value;
    outcome.ownListReadFromSource = build.ownGameList.evidence == Evidence::ReadFromSource;
    return outcome;
}

// Adds the evidence of the reading itself. The two are combined with "or", so a reading that was
// run cannot clear a mark the rules have set.
BuildOutcome buildOutcome(const Build &build, const RomScan &scan,
                          const BuildSectionReading &reading, const BuildSurroundings &surroundings)
{
    BuildOutcome outcome = buildOutcome(build, scan, reading.section.values, surroundings);
    outcome.restsOnSource = outcome.restsOnSource || reading.restsOnSource;
    return outcome;
}

// The clock is tested one way: a clock that is on without being needed passes, while a needed
// clock that is off fails.
bool givesWhatRomNeeds(const BuildOutcome &outcome, const Detection &needs)
{
    return serves(outcome.saveMemory, needs.saveMemory)
           && (!needs.realTimeClock || outcome.realTimeClock);
}

namespace {

// In the order of the enumeration.
constexpr struct {
    std::string_view name, words;
} verdictTexts[] = {
    {"unreadable", "unreadable"},
    {"settings_file_not_read", "settings file not read"},
    {"one_code_several_needs", "one code, several needs"},
    {"past_line_limit", "past the line limit"},
    {"save_file_unreadable_by_build", "save file unreadable by the emulator"},
    {"save_file_forces", "save file decides"},
    {"section_disagrees", "section disagrees with the ROM"},
    {"section_ignored", "section ignored"},
    {"own_options_disagree", "own options disagree with the ROM"},
    {"no_section", "no section"},
    {"no_library_name", "no save library named"},
    {"ok", "ok"},
};
// Catches a row missing or added, as long as Ok stays the last enumerator. It does not catch two
// rows swapped, so a new verdict needs its row at the same position as in the enumeration.
static_assert(std::size(verdictTexts) == std::size_t(BuildVerdict::Ok) + 1);

} // namespace

std::string_view buildVerdictName(BuildVerdict verdict)
{
    return verdictTexts[int(verdict)].name;
}

std::string_view buildVerdictWords(BuildVerdict verdict)
{
    return verdictTexts[int(verdict)].words;
}

std::string outcomeMemoryWords(const BuildOutcome &outcome)
{
    // Asked first because saveMemory has no useful name where the ROM names no library.
    if (outcome.firstUseUnknown)
        return "what the game first uses (" + std::string(saveMemoryName(outcome.flashIfFirstUsed))
               + " if that is flash)";
    return std::string(saveMemoryName(outcome.saveMemory));
}

std::string buildOutcomeSummary(const BuildOutcome &outcome)
{
    // A size or clock from the build's own options: as shipped, or as its vbam.ini has them.
    const char *fromOptions = outcome.ownOptionsAsShipped ? " (default)" : " (its options)";
    std::string text =
        outcome.firstUseUnknown
            ? "first use, " + std::string(saveMemoryName(outcome.flashIfFirstUsed)) + " if flash"
            : std::string(saveMemoryName(outcome.saveMemory));
    // The suffix follows the part it explains, so it can appear twice: "Flash 64K (default), clock
    // off (default), as first used".
    if (outcome.sizeFromOwnOptions)
        text += fromOptions;
    text += outcome.realTimeClock ? ", clock on" : ", clock off";
    if (outcome.clockFromOwnOptions)
        text += fromOptions;
    switch (outcome.typeFrom) {
    // A type from the section is the plain case and adds no words.
    case BuildOutcome::TypeFrom::Section:
        break;
    case BuildOutcome::TypeFrom::OwnOptions:
        text += ", by its options";
        break;
    case BuildOutcome::TypeFrom::Detection:
        text += ", detected";
        break;
    case BuildOutcome::TypeFrom::FirstUse:
        text += ", as first used";
        break;
    }
    if (outcome.sizeForcedBySaveFile)
        text += ", by the save file";
    if (outcome.eepromSavesLost)
        text += ", saves lost on some versions";
    if (outcome.restsOnSource)
        text += " (read from the source, not run)";
    return text;
}

std::string saveFileSummary(const SaveFileState &save, const BuildOutcome &outcome)
{
    switch (save.presence) {
    case SaveFileState::Presence::Absent:
        return {};
    case SaveFileState::Presence::NotLooked:
        return "not known where";
    case SaveFileState::Presence::CouldNotLook:
        return "could not look";
    case SaveFileState::Presence::Present:
        break;
    }
    std::string text = std::to_string(save.size) + " bytes";
    const SaveFileSize kind = saveFileSize(save.size);
    // The losses come first because they say more than the memory the file leads to. If no branch
    // matches, the size in bytes stands alone.
    if (outcome.saveFileDestroyed)
        text += ", mGBA's with the clock: lost on the first save";
    else if (outcome.clockBytesLost)
        text += ", mGBA's with the clock: read as "
                + std::string(saveMemoryName(outcome.saveMemory))
                + ", its clock bytes cut off at the first save";
    else if (outcome.typeForcedBySaveFile)
        text += ", gives " + std::string(saveMemoryName(outcome.saveMemory));
    else if ((kind == SaveFileSize::Flash64K || kind == SaveFileSize::Flash128K)
             && isFlash(outcome.saveMemory))
        text += ", gives " + std::string(saveMemoryName(outcome.saveMemory));
    return text;
}

namespace {

// A value of the section the build does not apply, and gives otherwise.
bool asksForWhatIsIgnored(const BuildOutcome &outcome, const SectionValues &section)
{
    // An ignored flag is set only when the section has that value, which is what allows the
    // dereferences here. They hold only if the outcome was computed from this same section.
    if (outcome.clockIgnored && *section.rtcEnabled.value != outcome.realTimeClock)
        return true;
    if (outcome.flashSizeIgnored && isFlash(outcome.saveMemory)
        && flashOfSize(*section.flashSize.value) != outcome.saveMemory)
        return true;
    if (outcome.saveTypeIgnored) {
        const SaveType type = *section.saveType.value;
        // The type is given the outcome's own flash size, so that only a different kind counts. An
        // ignored Flash type beside a Flash 128K outcome asks for Flash 128K and is no
        // disagreement.
        const std::optional<SaveMemory> asked =
            memoryOfSaveType(type, flashSizeOf(outcome.saveMemory));
        return asked && *asked != outcome.saveMemory;
    }
    return false;
}

// A value of the section the build applies, and that gives the game something else than its
// ROM names: the section takes effect and is wrong.
bool appliesWhatIsWrong(const BuildOutcome &outcome, const SectionValues &section,
                        const Detection &needs)
{
    // Flash of the wrong size is let through here, because a section that sets the type but no
    // size is not to blame for it. The next check looks at the section's own size.
    if (outcome.typeFrom == BuildOutcome::TypeFrom::Section
        && !serves(outcome.saveMemory, needs.saveMemory)
        && !(isFlash(outcome.saveMemory) && isFlash(needs.saveMemory)))
        return true;
    // Where the save file forced the result, the section's size did not take effect and cannot be
    // what is wrong.
    if (section.flashSize.value && !outcome.flashSizeIgnored && !outcome.sizeForcedBySaveFile
        && isFlash(outcome.saveMemory) && isFlash(needs.saveMemory)
        && flashOfSize(*section.flashSize.value) != needs.saveMemory)
        return true;
    // Just a clock switched off against the ROM's need counts; one switched on without need does
    // no harm to the result.
    return section.rtcEnabled.value && !outcome.clockIgnored && needs.realTimeClock
           && !*section.rtcEnabled.value;
}

} // namespace

// Gives neither SettingsFileNotRead nor OwnOptionsDisagree. All conditions are evaluated before
// the first is picked, so each one that dereferences the section has to test it first in the same
// expression. SectionIgnored can hold even when the game gets what it needs: a section asking for
// 64K that is ignored while the build gives the needed 128K is still reported.
BuildVerdict judgeBuild(const BuildOutcome &outcome, const RomScan &scan,
                        const std::optional<SectionValues> &section, bool codeHasSeveralNeeds,
                        bool pastLineLimit)
{
    const Detection needs = romNeeds(scan).needs;
    // A ROM that names no save library gives nothing to judge a result or a section by.
    const bool judged = needs.saveMemory != SaveMemory::None;
    const bool gives = judged && givesWhatRomNeeds(outcome, needs);
    const bool anyIgnored =
        outcome.saveTypeIgnored || outcome.flashSizeIgnored || outcome.clockIgnored;
    // The verdicts are tried in the one order the manual gives; the first that holds is the row's.
    // (Unreadable is the caller's, before any of these.)
    const std::pair<BuildVerdict, bool> order[] = {
        {BuildVerdict::CodeWithSeveralNeeds, codeHasSeveralNeeds},
        {BuildVerdict::PastLineLimit, pastLineLimit},
        {BuildVerdict::SaveFileUnreadableByBuild, outcome.saveFileDestroyed},
        {BuildVerdict::SaveFileForces, judged && !gives && outcome.sizeForcedBySaveFile},
        {BuildVerdict::SectionDisagrees,
         judged && !gives && section
             && (appliesWhatIsWrong(outcome, *section, needs) || !anyIgnored)},
        {BuildVerdict::SectionIgnored,
         judged && section && (asksForWhatIsIgnored(outcome, *section) || (!gives && anyIgnored))},
        {BuildVerdict::NoSection, judged && !gives && !section},
        {BuildVerdict::NoLibraryName, !judged},
    };
    // The array's order is the priority, so moving a row changes the verdict wherever two
    // conditions hold together.
    for (const auto &[verdict, holds] : order)
        if (holds)
            return verdict;
    return BuildVerdict::Ok;
}

// Fills present, raw and value together, so the result can stand in for a section that was read
// from a file. The clock is written in both states, while a size or type of None leaves its key
// out.
SectionValues valuesOfSettings(const GameSettings &settings)
{
    SectionValues values;
    values.rtcEnabled.present = true;
    values.rtcEnabled.raw = settings.realTimeClock ? "1" : "0";
    values.rtcEnabled.value = settings.realTimeClock;
    if (settings.flashSize != FlashSize::None) {
        values.flashSize.present = true;
        values.flashSize.raw = std::to_string(flashSizeBytes(settings.flashSize));
        values.flashSize.value = settings.flashSize;
    }
    if (settings.saveType != SaveType::None) {
        values.saveType.present = true;
        values.saveType.raw = std::to_string(saveTypeNumber(settings.saveType));
        values.saveType.value = settings.saveType;
    }
    return values;
}

namespace {

// A build on which some line of a section can take effect (mGBA reads none of them).
bool appliesAnyKey(const Build &build)
{
    // Keeps builds off the list of alternatives that would give the right result whatever the
    // section says, since there it is not the section that works.
    return build.sectionSaveType.value || build.sectionFlashSize.value != Applies::Never
           || build.sectionClock.value != Applies::Never;
}

} // namespace

// Tries the recommended settings as a section first. Only if they fail does it test the other
// ways, each by a fresh run of buildOutcome on a copy of the surroundings with one thing changed,
// so that save file and clock rules are taken into account in each trial.
BuildSuggestion buildSuggestion(const Build &build, const RomScan &scan,
                                const BuildSurroundings &surroundings, FlashSize currentSize)
{
    BuildSuggestion suggestion;
    const Detection needs = romNeeds(scan).needs;
    const RomRecommendation recommendation = romRecommendation(scan, currentSize);
    // Here the note is the recommendation's own, and reason stays empty. On success below, both
    // stay empty.
    if (!recommendation.settings) {
        suggestion.note = recommendation.unavailable;
        return suggestion;
    }
    const SectionValues candidate = valuesOfSettings(*recommendation.settings);
    const BuildOutcome outcome = buildOutcome(build, scan, candidate, surroundings);
    if (givesWhatRomNeeds(outcome, needs)) {
        suggestion.settings = recommendation.settings;
        return suggestion;
    }
    // Where the section's size and clock wait for an explicit save type the build takes only
    // from its own options, Flash there makes the section count.
    if (build.readsOwnOptions.value && !build.sectionSaveType.value && isFlash(needs.saveMemory)
        && build.sectionFlashSize.value == Applies::WithExplicitType
        && (!surroundings.ownOptionsFromFile || surroundings.ownOptions.saveType == 0)) {
        // The file flag has to be set with the type, since buildOutcome disregards the given
        // options without it.
        BuildSurroundings withFlash = surroundings;
        withFlash.ownOptions.saveType = saveTypeNumber(SaveType::Flash);
        withFlash.ownOptionsFromFile = true;
        suggestion.flashSaveTypeFirst =
            givesWhatRomNeeds(buildOutcome(build, scan, candidate, withFlash), needs);
    }

    // What works instead: the build's own options for all games, an empty 128K save file where
    // there is no save file yet, or another build.
    if (build.readsOwnOptions.value) {
        BuildSurroundings withOptions = surroundings;
        // Save type, 128K flag and clock, in the order of the members. The trial below passes no
        // section, so it tells whether the options are enough alone.
        withOptions.ownOptions = {saveTypeNumber(saveTypeOf(needs.saveMemory)),
                                  needs.saveMemory == SaveMemory::Flash128K, needs.realTimeClock};
        withOptions.ownOptionsFromFile = true;
        suggestion.ownOptionsWork =
            givesWhatRomNeeds(buildOutcome(build, scan, std::nullopt, withOptions), needs);
    }
    // Only a file known to be absent qualifies. Where nobody looked or looking failed, a save may
    // exist, and a blank one must not be suggested over it.
    if (needs.saveMemory == SaveMemory::Flash128K
        && surroundings.saveFile.presence == SaveFileState::Presence::Absent) {
        BuildSurroundings withBlank = surroundings;
        withBlank.saveFile = {SaveFileState::Presence::Present, flash128KSaveBytes};
        suggestion.empty128KSaveFileWorks =
            givesWhatRomNeeds(buildOutcome(build, scan, candidate, withBlank), needs);
    }
    // Builds are told apart by address, so `build` has to be an element of builds() itself; a copy
    // would be offered as its own alternative. The same save place is required because the trial
    // reuses this build's save file state.
    for (const Build &other : builds())
        if (&other != &build && other.savePlace == build.savePlace && appliesAnyKey(other)
            && givesWhatRomNeeds(buildOutcome(other, scan, candidate, surroundings), needs))
            suggestion.buildsWhereSectionWorks.push_back(other.name);

    // A flash save file of the other size decides, whatever the section does.
    const SaveFileState &save = surroundings.saveFile;
    const SaveFileSize saveSize = saveFileSize(save.size);
    // The outcome's flag alone is not enough, as it is set only when the file changes the result.
    // If the ROM needs Flash 128K, the build gives 64K anyway and a 64K file is there, nothing was
    // forced, yet the file would still hold the size at 64K after any change of setting.
    const bool saveDecides =
        save.presence == SaveFileState::Presence::Present && build.saveFileDecidesSize.value
        && isFlash(needs.saveMemory)
        && ((saveSize == SaveFileSize::Flash64K && needs.saveMemory != SaveMemory::Flash64K)
            || (saveSize == SaveFileSize::Flash128K && needs.saveMemory != SaveMemory::Flash128K));
    std::string why;
    // Several conditions can hold at once, so the more telling reason comes first. A forced type
    // also sets the size flag and must be asked before it, and the advice about the Flash save
    // type must precede the ignored flags, which are set in that case too.
    if (outcome.saveFileDestroyed)
        why = "the save file is mGBA's, with clock bytes this build cannot read";
    else if (outcome.typeForcedBySaveFile)
        why = "the save file's size decides the kind of save memory, and a setting does not "
              "repair a save made that way";
    else if (outcome.sizeForcedBySaveFile || saveDecides)
        why = "the save file's size decides the flash size, and a setting does not repair a save "
              "made that way";
    else if (suggestion.flashSaveTypeFirst)
        why = "this build applies a section's size and clock only with a save type other than "
              "Automatic among its own options";
    else if (outcome.saveTypeIgnored && outcome.flashSizeIgnored)
        why = "this build applies none of a section's save settings";
    else if (outcome.saveTypeIgnored)
        why = "this build does not apply a section's save type";
    else if (outcome.flashSizeIgnored || outcome.clockIgnored)
        why = "this build does not apply the section's flash size or clock here";
    else
        why = "no section gives it on this build";
    suggestion.reason = why;
    suggestion.note = "\"Use the ROM's settings\" is off: " + why + ".";
    return suggestion;
}

bool needsDiffer(std::span<const Detection> roms)
{
    // Comparing neighbours is enough without sorting: if each equals the next, all are equal, and
    // any difference shows up at some neighbouring pair. An empty list or a single ROM gives
    // false.
    return std::adjacent_find(roms.begin(), roms.end(), std::not_equal_to<>()) != roms.end();
}

} // namespace tamsel
