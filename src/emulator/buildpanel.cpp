#include "buildpanel.h"

#include "recommendation.h"

#include <algorithm>

namespace tamsel {

namespace {

// "a", "a and b", "a, b and c"
std::string joined(const std::vector<std::string> &items, std::string_view last = " and ")
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += i + 1 == items.size() ? last : std::string_view(", ");
        text += items[i];
    }
    return text;
}

std::string capitalised(std::string text)
{
    if (!text.empty() && text.front() >= 'a' && text.front() <= 'z')
        text.front() = char(text.front() - 'a' + 'A');
    return text;
}

std::string onOff(bool on)
{
    return on ? "on" : "off";
}

// Whether the save type shown gives the memory the ROM needs; a type that leaves it to the
// detection fits.
bool typeFits(SaveType type, SaveMemory needed)
{
    const std::optional<SaveMemory> given = memoryOfSaveType(type, flashSizeOf(needed));
    return !given || serves(*given, needed);
}

std::string buildLine(const Build &build)
{
    std::string text = "For " + std::string(build.name) + " (" + std::string(build.versionShownBy)
                       + " says which version you have).";
    if (!build.versionsRun.empty())
        text += " " + std::string(build.versionsRun);
    if (build.evidence == Evidence::ReadFromSource)
        text += " This build was not run here: what follows is read from its source.";
    return text;
}

std::string romLine(const RomScan &scan, const RomNeeds &needs)
{
    std::vector<std::string> named;
    for (const LibraryName &name : scan.names) {
        std::string item;
        if (inTitle(name)) {
            item = "the title " + name.name + " (read as a "
                   + std::string(libraryKindName(name.kind)) + " name)";
        } else {
            const std::string_view meaning = name.kind == LibraryKind::Clock
                                                 ? std::string_view("real-time clock")
                                                 : saveMemoryName(saveMemoryOf(name.kind));
            item = name.name + " (" + std::string(meaning) + ")";
        }
        if (std::find(named.begin(), named.end(), item) == named.end())
            named.push_back(std::move(item));
    }
    if (scan.nameCount > scan.names.size())
        named.push_back("more");
    std::string text;
    if (!named.empty())
        text = "The ROM holds " + joined(named) + ".";
    if (needs.needs.saveMemory == SaveMemory::None)
        text += std::string(text.empty() ? "" : " ")
                + (saveNameOffTheOffsets(scan)
                       ? "It has no save library name at the offsets the emulator reads; one "
                         "stands at an offset that is not a multiple of 4, which it does not "
                         "read."
                       : "It names no save library.");
    return text;
}

std::string valueText(bool on)
{
    return on ? "1" : "0";
}
std::string valueText(FlashSize size)
{
    return std::to_string(flashSizeBytes(size));
}
std::string valueText(SaveType type)
{
    return std::to_string(saveTypeNumber(type));
}

template <typename T>
void compareKey(std::vector<std::string> &items, std::string_view key, const SettingValue<T> &own,
                const SettingValue<T> &build)
{
    if (own.value == build.value)
        return;
    if (!build.present)
        items.push_back("it does not read the " + std::string(key) + " line");
    else if (build.value) {
        const std::string meaning = valueText(*build.value);
        items.push_back("it reads " + std::string(key)
                        + (build.raw == meaning ? std::string() : "=" + build.raw) + " as "
                        + meaning + (own.value ? "" : ", where the window takes no value"));
    } else
        items.push_back("it takes no value from " + std::string(key) + "=" + build.raw);
}

std::string readingLine(const BuildPanelInput &input)
{
    const ReadingRules &rules = input.build->reading;
    std::string text;
    if (input.sectionCopies > 1) {
        text = "The file holds " + std::to_string(input.sectionCopies)
               + " copies of this game's section; this build reads "
               + (rules.copies == ReadingRules::Copies::First  ? "the first."
                  : rules.copies == ReadingRules::Copies::Last ? "the last."
                                                               : "them all, in order.");
    }
    std::vector<std::string> items;
    if (input.ownReading && !input.section)
        items.push_back("it finds no header of the game (it compares the header's letter case)");
    else if (input.ownReading && input.section) {
        compareKey(items, "saveType", input.ownReading->saveType, input.section->saveType);
        compareKey(items, "flashSize", input.ownReading->flashSize, input.section->flashSize);
        compareKey(items, "rtcEnabled", input.ownReading->rtcEnabled, input.section->rtcEnabled);
    }
    if (!items.empty())
        text += std::string(text.empty() ? "" : " ")
                + "This build reads the section otherwise than the window: " + joined(items, "; ")
                + ".";
    if (!text.empty() && input.readingRestsOnSource)
        text += " How it reads this was read from its source or assumed, not run.";
    return text;
}

std::string typeReason(const BuildOutcome &outcome)
{
    switch (outcome.typeFrom) {
    case BuildOutcome::TypeFrom::Section:
        return "by the section's save type";
    case BuildOutcome::TypeFrom::OwnOptions:
        return "by its own save type option for all games";
    case BuildOutcome::TypeFrom::Detection:
        return "detected from the ROM's names (the detection sets the size and the clock too)";
    case BuildOutcome::TypeFrom::FirstUse:
        return "as the game first uses it (it does not read the ROM)";
    }
    return {};
}

std::string emulatorLine(const BuildPanelInput &input, const BuildOutcome &outcome)
{
    const Build &build = *input.build;
    std::string text;
    if (!input.settingsFileChosen)
        text = "No settings file is chosen yet (File > Setup), so there is no section. ";
    else if (!input.section)
        text = "The settings file has no section for this game. ";
    text += "It will give the game " + std::string(saveMemoryName(outcome.saveMemory))
            + " with the clock " + onOff(outcome.realTimeClock) + ", " + typeReason(outcome) + ".";

    std::vector<std::string> unused;
    if (outcome.saveTypeIgnored)
        unused.push_back("saveType");
    if (outcome.flashSizeIgnored)
        unused.push_back("flashSize");
    if (outcome.clockIgnored)
        unused.push_back("rtcEnabled");
    const bool appliesNoSaveSetting = !build.sectionSaveType.value
                                      && build.sectionFlashSize.value == Applies::Never
                                      && build.sectionClock.value == Applies::Never;
    if (input.section && appliesNoSaveSetting)
        text += " Of a section this build applies only mirroring: the section's save type, "
                "flash size and clock have no effect.";
    else if (!unused.empty())
        text += " It does not apply the section's " + joined(unused) + " here"
                + (build.sectionFlashSize.value == Applies::WithExplicitType
                       ? (build.sectionSaveType.value
                              ? std::string(" (the size and the clock count only with a save "
                                            "type other than 0)")
                              : std::string(" (the size and the clock count only with a save "
                                            "type other than Automatic among its own options)"))
                       : std::string())
                + ".";
    if (outcome.eepromSavesLost)
        text += " " + capitalised(std::string(build.losesEepromSaves))
                + " writes an empty save file for an EEPROM game: every save of it is lost "
                  "there; play it on another version or build.";

    const bool optionsCount = outcome.typeFrom != BuildOutcome::TypeFrom::Section
                              || outcome.sizeFromOwnOptions || outcome.clockFromOwnOptions;
    if (optionsCount && build.readsOwnOptions.value) {
        if (input.ownOptionsSource == OwnOptionsFound::Source::File)
            text += " Its own options come from the vbam.ini beside the settings file.";
        else
            text += " No vbam.ini was read beside the settings file, so its own options are "
                    "taken as shipped (Automatic, 64K, clock off).";
    } else if (optionsCount) {
        text += " Tamsel does not read this build's own options for all games and takes them as "
                "shipped (Automatic, 64K, clock off).";
    }
    // The wx program's list is known from its source, which tells its size; mGBA's was seen
    // at work only.
    if (outcome.ownListMayApply)
        text += std::string(" It also has its own list of ")
                + (outcome.ownListReadFromSource
                       ? "about a hundred games' settings (read from its source, not run)"
                       : "games' settings")
                + ", which may hold this game; Tamsel has no copy of that list.";
    if (outcome.restsOnSource)
        text += " This rests on rules read from the emulator's source, not run.";
    return text;
}

std::string saveFileLine(const BuildPanelInput &input, const BuildOutcome &outcome,
                         const RomNeeds &needs)
{
    const SaveFileState &save = input.surroundings.saveFile;
    switch (save.presence) {
    case SaveFileState::Presence::NotLooked:
        return "Where this build keeps the save file is not known here, so Tamsel could not "
               "look for one.";
    case SaveFileState::Presence::Absent:
        return "No save file yet at " + input.saveFilePath + ".";
    case SaveFileState::Presence::CouldNotLook:
        return "Could not look at the save file " + input.saveFilePath + ": "
               + input.saveFileProblem + ".";
    case SaveFileState::Presence::Present:
        break;
    }
    std::string text =
        "The save file " + input.saveFilePath + " holds " + std::to_string(save.size) + " bytes.";
    if (outcome.saveFileDestroyed)
        return text
               + " It is mGBA's save with its clock bytes, which this build cannot read: "
                 "when the game first saves, it writes an empty 64K save over it and the "
                 "player's save is lost. \"Make the save file readable by VBA-M\" keeps "
                 "the original beside it as "
               + input.saveFilePath + ".mgba and cuts the clock bytes off.";
    if (outcome.clockBytesLost)
        return text + " It is mGBA's save with its clock bytes: this build reads the "
               + std::string(saveMemoryName(outcome.saveMemory))
               + " it holds and cuts the clock bytes off when the game first saves.";
    if (outcome.typeForcedBySaveFile) {
        text += " Its size gives " + std::string(saveMemoryName(outcome.saveMemory))
                + " whatever is set or the ROM names";
        if (!serves(outcome.saveMemory, needs.needs.saveMemory)
            && needs.needs.saveMemory != SaveMemory::None)
            text += ", though the ROM needs " + std::string(saveMemoryName(needs.needs.saveMemory))
                    + "; a setting does not repair a save made that way";
        return text + ".";
    }
    const SaveFileSize kind = saveFileSize(save.size);
    if ((kind == SaveFileSize::Flash64K || kind == SaveFileSize::Flash128K)
        && isFlash(outcome.saveMemory)) {
        text += " Its size gives " + std::string(saveMemoryName(outcome.saveMemory))
                + " whatever is set";
        if (isFlash(needs.needs.saveMemory) && outcome.saveMemory != needs.needs.saveMemory)
            text += ", though the ROM names " + std::string(saveMemoryName(needs.needs.saveMemory))
                    + "; a setting does not repair a save made that way";
        text += ".";
    }
    return text;
}

std::string noRecommendationLine(const BuildSuggestion &suggestion, const Detection &needs)
{
    if (suggestion.settings)
        return {};
    std::string text = suggestion.note;
    std::vector<std::string> works;
    if (suggestion.flashSaveTypeFirst)
        works.push_back("a section as \"Use the ROM's settings\" would write it, once you "
                        + std::string(flashSaveTypeAdvice));
    if (suggestion.ownOptionsWork)
        works.push_back(
            "the emulator's own options for all games (Options > Game Boy Advance > "
            "Configure): Save type "
            + std::string(saveTypeName(saveTypeOf(needs.saveMemory)))
            + (isFlash(needs.saveMemory)
                   ? ", Flash size "
                         + std::string(needs.saveMemory == SaveMemory::Flash128K ? "128K" : "64K")
                   : std::string())
            + " and the clock " + onOff(needs.realTimeClock));
    if (!suggestion.buildsWhereSectionWorks.empty()) {
        std::vector<std::string> names(suggestion.buildsWhereSectionWorks.begin(),
                                       suggestion.buildsWhereSectionWorks.end());
        works.push_back("the section on " + joined(names, " or "));
    }
    if (suggestion.empty128KSaveFileWorks)
        works.push_back("as there is no save file yet, \"Make an empty 128K save file\"");
    if (!works.empty()) {
        text += " What gives it: ";
        for (std::size_t i = 0; i < works.size(); ++i)
            text += (i == 0 ? "" : i + 1 == works.size() ? "; or " : "; ") + works[i];
        text += ".";
    }
    return text;
}

} // namespace

std::string disagreementLine(const Detection &needed, const GameSettings &shown)
{
    std::vector<std::string> parts;
    const std::string memory(saveMemoryName(needed.saveMemory));
    if (needed.saveMemory != SaveMemory::None && !typeFits(shown.saveType, needed.saveMemory)) {
        parts.push_back("the ROM needs " + memory + ", but save type "
                        + std::string(saveTypeName(shown.saveType)) + " is shown");
    } else if (isFlash(needed.saveMemory) && shown.flashSize != flashSizeOf(needed.saveMemory)) {
        parts.push_back(
            "the ROM needs " + memory + ", but "
            + (shown.flashSize == FlashSize::None
                   ? std::string("no size is chosen")
                   : std::string(saveMemoryName(flashOfSize(shown.flashSize))) + " is shown"));
    }
    if (needed.realTimeClock && !shown.realTimeClock)
        parts.push_back("the ROM has the clock library SIIRTC_V, but Real Time Clock is clear");
    if (parts.empty())
        return {};
    return "The settings shown differ from the ROM: " + joined(parts, "; ") + ".";
}

std::vector<std::string> BuildPanelText::lines() const
{
    std::vector<std::string> shown;
    for (const std::string *line : {&build, &rom, &emulator, &reading, &saveFile, &disagreement,
                                    &previousGame, &noRecommendation})
        if (!line->empty())
            shown.push_back(*line);
    return shown;
}

BuildPanelText buildPanelText(const BuildPanelInput &input)
{
    BuildPanelText text;
    const RomNeeds needs = romNeeds(*input.scan);
    BuildOutcome &outcome = text.outcome;
    outcome = buildOutcome(*input.build, *input.scan, input.section, input.surroundings);
    outcome.restsOnSource = outcome.restsOnSource || input.readingRestsOnSource;
    text.build = buildLine(*input.build);
    text.rom = romLine(*input.scan, needs);
    text.emulator = emulatorLine(input, outcome);
    text.reading = readingLine(input);
    text.saveFile = saveFileLine(input, outcome, needs);
    text.disagreement = disagreementLine(needs.needs, input.shown);
    if (input.showsPreviousGame)
        text.previousGame = "The settings file has no section for this game; the settings shown "
                            "are still those of the previous game.";
    text.suggestion =
        buildSuggestion(*input.build, *input.scan, input.surroundings, input.shown.flashSize);
    text.noRecommendation = noRecommendationLine(text.suggestion, needs.needs);
    text.offerReadableByVbam = outcome.saveFileDestroyed;
    text.offerEmpty128K = text.suggestion.empty128KSaveFileWorks;
    return text;
}

} // namespace tamsel
