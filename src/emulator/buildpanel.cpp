/*
 * Turns what is known about one emulator build, one ROM and the settings file into the sentences
 * of a panel. buildPanelText runs everything: it works out what the ROM needs and what the build
 * will give, lets a helper for each line write its text, and then has decide pick the verdict, the
 * icon level and the one action. The helpers return an empty string when they have nothing to say,
 * and details() and lines() drop such strings. The order matters: the outcome must be complete
 * before emulatorLine runs, the suggestion must be stored before noRecommendationLine and decide,
 * and the search for source marks needs the finished lines.
 */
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
        // A lone item is also the last one, so this test comes first and keeps a separator from
        // being put before it.
        if (i > 0)
            text += i + 1 == items.size() ? last : std::string_view(", ");
        text += items[i];
    }
    return text;
}

// Changes only a first byte from a to z, so an empty text, a digit or the first byte of a UTF-8
// character stays as it is. emulatorLine uses it to start a sentence with a phrase the build table
// keeps in lower case.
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
    // The size passed in is the one the ROM needs, so a flash type is not faulted here for the
    // size chosen beside it; disagreementLine compares that size on its own. An empty result means
    // the type leaves the memory to the detection.
    const std::optional<SaveMemory> given = memoryOfSaveType(type, flashSizeOf(needed));
    return !given || serves(*given, needed);
}

std::string buildLine(const Build &build)
{
    std::string text = "For " + std::string(build.name) + " (" + std::string(build.versionShownBy)
                       + " says which version you have).";
    // This sentence and the next depend on separate fields: a build may have no text about the
    // versions run and still not be marked as read from the source.
    if (!build.versionsRun.empty())
        text += " " + std::string(build.versionsRun);
    if (build.evidence == Evidence::ReadFromSource)
        text += " This build was not run here: what follows is read from its source.";
    return text;
}

std::string romLine(const RomScan &scan, const RomNeeds &needs)
{
    // Collects one phrase for each different name found, then adds a second sentence if no save
    // library counts. The two parts are independent: a ROM that holds only a clock library, or
    // only a name inside its title, gets both.
    std::vector<std::string> named;
    for (const LibraryName &name : scan.names) {
        std::string item;
        // A name that is part of the game's title is no library, so it is worded as something that
        // merely reads like one and no memory is claimed for it.
        if (inTitle(name)) {
            item = "the title " + name.name + " (read as a "
                   + std::string(libraryKindName(name.kind)) + " name)";
        } else {
            // The clock is tested first because it is no save memory and has no memory name to
            // show.
            const std::string_view meaning = name.kind == LibraryKind::Clock
                                                 ? std::string_view("real-time clock")
                                                 : saveMemoryName(saveMemoryOf(name.kind));
            item = name.name + " (" + std::string(meaning) + ")";
        }
        // Whole phrases are compared, so the same library found twice is listed once, while a
        // title and a library of the same name both stay.
        if (std::find(named.begin(), named.end(), item) == named.end())
            named.push_back(std::move(item));
    }
    // The scan counts more names than it keeps. The word goes in as the last item, so joined turns
    // two kept names into "A, B and more".
    if (scan.nameCount > scan.names.size())
        named.push_back("more");
    std::string text;
    if (!named.empty())
        text = "The ROM holds " + joined(named) + ".";
    // Asks what the ROM needs rather than whether names were listed, since a clock or a title name
    // does not count as a save library.
    if (needs.needs.saveMemory == SaveMemory::None)
        text += std::string(text.empty() ? "" : " ")
                + (saveNameOffTheOffsets(scan)
                       ? "It has no save library name at the offsets the emulator reads; one "
                         "stands at an offset that is not a multiple of 4, which it does not "
                         "read."
                       : "It names no save library.");
    return text;
}

// The valueText overloads spell a value in plain digits, because compareKey sets the result
// against the raw text of the section. The type of the setting picks the overload.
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

// Adds a phrase for one key if the build and the window end up with different values. `own` is the
// window's reading and `build` the emulator's. Values are compared, not raw text, so two spellings
// with the same value, or two readings that both take no value, count as equal.
template <typename T>
void compareKey(std::vector<std::string> &items, std::string_view key, const SettingValue<T> &own,
                const SettingValue<T> &build)
{
    if (own.value == build.value)
        return;
    // The cases go from key not seen, to a value taken, to a key seen without a usable value; only
    // the last two have raw text worth quoting.
    if (!build.present)
        items.push_back("it does not read the " + std::string(key) + " line");
    else if (build.value) {
        const std::string meaning = valueText(*build.value);
        // The raw text is quoted only where it differs from the value. With saveType=3x taken as 3
        // and no value in the window, this gives "it reads saveType=3x as 3, where the window
        // takes no value"; with a raw text of 3 it starts "it reads saveType as 3".
        items.push_back("it reads " + std::string(key)
                        + (build.raw == meaning ? std::string() : "=" + build.raw) + " as "
                        + meaning + (own.value ? "" : ", where the window takes no value"));
    } else
        items.push_back("it takes no value from " + std::string(key) + "=" + build.raw);
}

// Says how the build's reading of the section departs from the window's: first which of several
// copies it uses, then key by key. The result is empty if there is at most one copy and the values
// agree.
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
    // Without the window's own reading there is nothing to compare with, so the list stays empty.
    // If the window finds a section and the build finds none, that one fact replaces the
    // comparison of keys.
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
    // The mark follows the last sentence, and buildPanelText later looks for it to decide whether
    // the note that explains it is needed.
    if (!text.empty() && input.readingRestsOnSource)
        text += sourceMark;
    return text;
}

std::string typeReason(const BuildOutcome &outcome)
{
    // There is no default case, so a compiler can warn when an enumerator is added without its
    // reason. The return after the switch is reached only for a value outside the enumerators.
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

// Builds the line in a fixed order: why there is no section, what the game gets, which keys have
// no effect, lost EEPROM saves, where the build's own options come from, and its own game list.
// The opening sentences end in a space and the later ones begin with one, so a new sentence must
// follow the side it is added on.
std::string emulatorLine(const BuildPanelInput &input, const BuildOutcome &outcome)
{
    const Build &build = *input.build;
    std::string text;
    const bool readsOther =
        input.fileRead && input.fileRead->state == SettingsFileRead::State::ReadsOther;
    // Comes before the test for a chosen file: when the build reads another file, whether one is
    // chosen in this program says nothing about what the game gets.
    if (readsOther && !input.fileRead->readsExists)
        text = "There is no settings file where it looks, so there is no section. ";
    else if (!input.settingsFileChosen)
        text = "No settings file is chosen yet (File > Setup), so there is no section. ";
    else if (!input.section)
        text = std::string(readsOther ? "The file it reads" : "The settings file")
               + " has no section for this game. ";
    // This sentence is always written, whatever came before it. The words "It will give" are
    // searched for at the end of this function to place the source mark, so the two must be
    // changed together.
    text += "It will give the game " + outcomeMemoryWords(outcome) + " with the clock "
            + onOff(outcome.realTimeClock) + ", " + typeReason(outcome) + ".";

    std::vector<std::string> unused;
    if (outcome.saveTypeIgnored)
        unused.push_back("saveType");
    if (outcome.flashSizeIgnored)
        unused.push_back("flashSize");
    if (outcome.clockIgnored)
        unused.push_back("rtcEnabled");
    // True for a build on which none of the three save keys can ever count. One general sentence
    // then stands in place of the list of unused keys.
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
    // The phrase names the part of the build that loses the saves, for instance "its development
    // line after 2.2.3", and has to be capitalised because it starts the sentence here.
    if (outcome.eepromSavesLost)
        text += " " + capitalised(std::string(build.losesEepromSaves))
                + " writes an empty save file for an EEPROM game: every save of it is lost "
                  "there; play it on another version or build.";

    // The build's own options are mentioned only if they could have shaped the result: the type
    // did not come from the section, or the size or the clock was taken from them.
    const bool optionsCount = outcome.typeFrom != BuildOutcome::TypeFrom::Section
                              || outcome.sizeFromOwnOptions || outcome.clockFromOwnOptions;
    if (optionsCount && build.readsOwnOptions.value) {
        if (input.ownOptionsSource == OwnOptionsFound::Source::File)
            text +=
                " Its own options come from its vbam.ini"
                + (input.ownOptionsPath.empty() ? std::string() : " (" + input.ownOptionsPath + ")")
                + ".";
        else
            text +=
                " It has no vbam.ini of its own yet"
                + (input.ownOptionsPath.empty() ? std::string() : " (" + input.ownOptionsPath + ")")
                + ", so its own options are taken as shipped (Automatic, 64K, clock off).";
    } else if (optionsCount) {
        text += " Tamsel does not read this build's own options for all games and takes them as "
                "shipped (Automatic, 64K, clock off).";
    }
    // The wx program's list is known from its source, which tells its size; mGBA's was seen
    // at work only.
    if (outcome.ownListMayApply)
        text += std::string(" It also has its own list of ")
                + (outcome.ownListReadFromSource ? "about a hundred games' settings"
                                                 : "games' settings")
                + ", which may hold this game; Tamsel has no copy of that list."
                + (outcome.ownListReadFromSource ? std::string(sourceMark) : std::string());
    // The mark stands on the sentence of what the game gets.
    if (outcome.restsOnSource)
        text.insert(text.find('.', text.find("It will give")) + 1, sourceMark);
    return text;
}

std::string saveFileLine(const BuildPanelInput &input, const BuildOutcome &outcome,
                         const RomNeeds &needs)
{
    const SaveFileState &save = input.surroundings.saveFile;
    // Only a file that is present gets past this switch; the other states have no size to talk
    // about and return at once.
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
    // The effects are tested from the worst down and each one returns, so the line tells only the
    // most serious. A file about to be overwritten is not also described by its size.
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
    // Here the size of the file sets the kind of memory itself, even against the ROM's names. The
    // block further down covers the narrower case where it only settles which flash size is used.
    if (outcome.typeForcedBySaveFile) {
        text += " Its size gives " + std::string(saveMemoryName(outcome.saveMemory))
                + " whatever is set or the ROM names";
        // A ROM that names no save library is left out, as there is no need to hold against the
        // memory the file gives.
        if (!serves(outcome.saveMemory, needs.needs.saveMemory)
            && needs.needs.saveMemory != SaveMemory::None)
            text += ", though the ROM needs " + std::string(saveMemoryName(needs.needs.saveMemory))
                    + "; a setting does not repair a save made that way";
        return text + ".";
    }
    // Example: a file of 131072 bytes on a build that goes by the file size, beside a ROM naming
    // Flash 64K. The outcome is Flash 128K, so the line says the size gives that whatever is set,
    // and adds that the ROM names Flash 64K.
    const SaveFileSize kind = saveFileSize(save.size);
    if ((kind == SaveFileSize::Flash64K || kind == SaveFileSize::Flash128K)
        && isFlash(outcome.saveMemory) && input.build->saveFileDecidesSize.value) {
        text += " Its size gives " + std::string(saveMemoryName(outcome.saveMemory))
                + " whatever is set";
        // Both memories are flash at this point, so a plain comparison is enough to show that the
        // sizes differ.
        if (isFlash(needs.needs.saveMemory) && outcome.saveMemory != needs.needs.saveMemory)
            text += ", though the ROM names " + std::string(saveMemoryName(needs.needs.saveMemory))
                    + "; a setting does not repair a save made that way";
        text += ".";
    }
    return text;
}

// Explains why no section settings can be offered and lists what would work instead. It reads the
// suggestion, which buildPanelText must have filled in before.
std::string noRecommendationLine(const BuildSuggestion &suggestion, const Detection &needs)
{
    // Settings that can be offered need no excuse, so the line stays empty and is not shown.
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
        // With three builds this reads "the section on A, B or C": any one of them will do, hence
        // "or" instead of the default "and".
        works.push_back("the section on " + joined(names, " or "));
    }
    if (suggestion.empty128KSaveFileWorks)
        works.push_back("as there is no save file yet, \"Make an empty 128K save file\"");
    if (!works.empty()) {
        text += " What gives it: ";
        // Not done with joined, whose middle separator is a comma, because the items hold commas
        // themselves. Three items come out as "a; b; or c".
        for (std::size_t i = 0; i < works.size(); ++i)
            text += (i == 0 ? "" : i + 1 == works.size() ? "; or " : "; ") + works[i];
        text += ".";
    }
    return text;
}

// "Flash 128K with the clock", "SRAM without the clock".
std::string given(SaveMemory memory, bool clock)
{
    // Without save memory the clock is mentioned only if it is there; with save memory its absence
    // is stated too, so that two such phrases can be compared in one verdict.
    if (memory == SaveMemory::None)
        return clock ? "no save memory, with the clock" : "no save memory";
    return std::string(saveMemoryName(memory)) + (clock ? " with the clock" : " without the clock");
}

// Tells which settings file the build reads and what the rest of the panel therefore assumes.
// Cases that break share the source mark and the current folder sentence at the end; cases that
// return leave both out.
std::string fileReadLine(const BuildPanelInput &input)
{
    // Nobody looked, so no claim is made about the file.
    if (!input.fileRead)
        return {};
    const SettingsFileRead &read = *input.fileRead;
    const std::string name(input.build->name);
    const std::string reads = QStringView(read.reads).toUtf8().toStdString();
    std::string text;
    switch (read.state) {
    case SettingsFileRead::State::Reads:
        text = name + " reads the settings file in use, " + input.inUsePath + ".";
        break;
    case SettingsFileRead::State::ReadsOther:
        text = name + " does not read " + input.inUsePath + ": it reads " + reads
               + (read.readsExists ? "" : ", which is not there yet")
               + ". Nothing in the file in use reaches the game; what follows is what it does "
                 "with "
               + (read.readsExists ? "the file it reads." : "no settings file.");
        break;
    case SettingsFileRead::State::NotKnown:
        // With no file in use there is no path to name as an assumption, so the text asks for a
        // choice instead.
        if (input.inUsePath.empty())
            return "Where " + name
                   + " looks for the settings file on this system is not known here, and no "
                     "file is chosen: choose the vba-over.ini it reads with File > Setup.";
        return "Where " + name
               + " looks for the settings file was not tried here; what follows "
                 "takes "
               + input.inUsePath + " as the file it reads.";
    case SettingsFileRead::State::ReadsNone:
        return name + " does not read the settings file.";
    case SettingsFileRead::State::BesideProgram: {
        // The mark is placed inside the sentence, directly after the claim it belongs to, since
        // what follows is advice. This case returns, so the shared code below cannot add a second
        // mark.
        const std::string mark(read.evidence == Evidence::ReadFromSource ? sourceMark : "");
        text = name + " reads the vba-over.ini in the folder of its own program (its .exe)" + mark
               + ", a folder Tamsel cannot know: ";
        if (input.inUsePath.empty())
            return text + "choose that file with File > Setup; until then no file is in use.";
        return text + "if " + input.inUsePath
               + " is not that file, choose that one with File > Setup. What follows takes "
               + input.inUsePath + " as the file it reads.";
    }
    }
    // Comes before the current folder sentence so that the mark stays on the claim about which
    // file is read.
    if (read.evidence == Evidence::ReadFromSource)
        text += sourceMark;
    if (read.currentFolder)
        text += " A vba-over.ini in the folder you start it from would be read instead.";
    return text;
}

// The verdict line, its icon, and the one thing to do.
void decide(BuildPanelText &text, const BuildPanelInput &input, const RomNeeds &needs)
{
    const BuildOutcome &outcome = text.outcome;
    // If it is not known what the game will first use, no single memory can be named, so the
    // outcome's own words are taken and the clock is added to them.
    const std::string gets =
        outcome.firstUseUnknown
            ? outcomeMemoryWords(outcome)
                  + (outcome.realTimeClock ? ", with the clock" : ", without the clock")
            : given(outcome.saveMemory, outcome.realTimeClock);
    const bool readsOther =
        input.fileRead && input.fileRead->state == SettingsFileRead::State::ReadsOther;
    const bool named = needs.needs.saveMemory != SaveMemory::None;
    // Is false for a ROM that names no save library, since there is no need to meet. Later tests
    // must therefore look at `named` as well before they treat false as a failure.
    const bool gives = named && givesWhatRomNeeds(outcome, needs.needs);
    const std::string needed = given(needs.needs.saveMemory, needs.needs.realTimeClock);

    // The first match wins. A save about to be lost outranks everything, and a build that reads
    // another file is reported even if the game happens to get what it needs, because changes to
    // the file in use would not reach it.
    if (outcome.saveFileDestroyed) {
        text.level = VerdictLevel::Critical;
        text.verdict = "The save will be lost: this build cannot read mGBA's save file and "
                       "writes an empty one over it.";
    } else if (readsOther) {
        text.level = VerdictLevel::Warning;
        text.verdict = "This emulator does not read the settings file in use: the game gets " + gets
                       + (gives || !named ? "." : ", not the " + needed + " it needs.");
    } else if (!named) {
        text.level = VerdictLevel::Information;
        text.verdict = "The ROM names no save library: the game gets " + gets + ".";
    } else if (gives) {
        text.level = VerdictLevel::Information;
        // The result already counts what is shown as saved, so a pending save makes the promise
        // conditional.
        text.verdict =
            std::string(input.savePending ? "Will save after File > Save: " : "Will save: ") + gets
            + ", as the ROM needs.";
    } else {
        text.level = VerdictLevel::Warning;
        text.verdict = "Will not save as the ROM needs: it needs " + needed + "; this build gives "
                       + gets + ".";
    }
    // The verdict found above is kept behind the request to choose an emulator, and the level is
    // set anew. The action below is still worked out for the build named here.
    if (!input.buildChosen) {
        text.level = VerdictLevel::Warning;
        text.verdict = std::string(chooseEmulatorLine) + " Until then this speaks of "
                       + std::string(input.build->name) + ": " + text.verdict;
    }

    if (outcome.saveFileDestroyed) {
        text.action = "Press \"Make the save file readable by VBA-M\" before you play.";
        text.button = PanelAction::MakeReadableSave;
    } else if (readsOther) {
        text.action = "Press \"Use the File It Reads\" to make "
                      + QStringView(input.fileRead->reads).toUtf8().toStdString()
                      + " the settings file in use"
                      + (input.fileRead->readsExists ? "" : " (File > Save creates it)") + ".";
        text.button = PanelAction::UseFileItReads;
    } else if (gives && input.savePending) {
        // No button is set: the step is a menu command, so `button` keeps its default of None.
        text.action = "Choose File > Save.";
    } else if (gives || !named) {
        text.action = "Nothing to do.";
    } else if (text.suggestion.settings) {
        // From here on the ROM has a need that is not met. The remedies are tried in order: a
        // section, an empty save file, then the emulator's own options, of which only the first
        // two have a button.
        text.action = "Press \"Use the ROM's settings\", then choose File > Save.";
        text.button = PanelAction::UseRomSettings;
    } else if (text.suggestion.empty128KSaveFileWorks) {
        text.action = "Press \"Make an empty 128K save file\" before you play.";
        text.button = PanelAction::MakeEmpty128K;
    } else if (text.suggestion.ownOptionsWork) {
        text.action = "Set the emulator's own options for all games (Options > Game Boy Advance "
                      "> Configure); no section gives it.";
    } else {
        // The noRecommendation line among the details holds the reasons this text points to.
        text.action = "No setting gives it on this build: see below.";
    }
    // With no file in use and none Tamsel can know, File > Setup comes before any save.
    const bool placeUnknown =
        input.inUsePath.empty() && input.fileRead
        && (input.fileRead->state == SettingsFileRead::State::NotKnown
            || input.fileRead->state == SettingsFileRead::State::BesideProgram);
    // Only the text is replaced. The button stays UseRomSettings, because it is still the step to
    // take once a file has been chosen.
    if (placeUnknown && text.button == PanelAction::UseRomSettings)
        text.action = "Choose the vba-over.ini " + std::string(input.build->name)
                      + " reads with File > Setup; then press \"Use the ROM's settings\" and "
                        "choose File > Save.";
}

} // namespace

std::string clockLibraryName(const RomScan &scan)
{
    // The first real clock library wins. A clock name inside the title is passed over, as it does
    // not show that the library is there.
    for (const LibraryName &name : scan.names)
        if (name.kind == LibraryKind::Clock && !inTitle(name))
            return name.name;
    return "SIIRTC_V";
}

// Lists where the controls and the ROM disagree: at most one remark about the memory and one about
// the clock.
std::string disagreementLine(const Detection &needed, const GameSettings &shown,
                             std::string_view clockName)
{
    std::vector<std::string> parts;
    const std::string memory(saveMemoryName(needed.saveMemory));
    if (needed.saveMemory != SaveMemory::None && !typeFits(shown.saveType, needed.saveMemory)) {
        // A type that does not fit hides any difference in size, since the size means little until
        // the type is right. If the ROM needs Flash 128K and a fitting type is shown with 64K, the
        // next branch reports "the ROM needs Flash 128K, but Flash 64K is shown".
        parts.push_back("the ROM needs " + memory + ", but save type "
                        + std::string(saveTypeName(shown.saveType)) + " is shown");
    } else if (isFlash(needed.saveMemory) && shown.flashSize != flashSizeOf(needed.saveMemory)) {
        parts.push_back(
            "the ROM needs " + memory + ", but "
            + (shown.flashSize == FlashSize::None
                   ? std::string("no size is chosen")
                   : std::string(saveMemoryName(flashOfSize(shown.flashSize))) + " is shown"));
    }
    // Tested in one direction only: a clock switched on for a ROM without a clock library is not
    // reported.
    if (needed.realTimeClock && !shown.realTimeClock)
        parts.push_back("the ROM has the clock library " + std::string(clockName)
                        + ", but Real Time Clock is clear");
    if (parts.empty())
        return {};
    return "The settings shown differ from the ROM: " + joined(parts, "; ") + ".";
}

std::vector<std::string> BuildPanelText::details() const
{
    std::vector<std::string> shown;
    // The order of these addresses is the order on the panel, with the note on the mark last. A
    // new text member stays invisible until it is added here.
    for (const std::string *line : {&fileRead, &rom, &emulator, &reading, &saveFile, &disagreement,
                                    &previousGame, &noRecommendation, &build, &sourceNote})
        if (!line->empty())
            shown.push_back(*line);
    return shown;
}

std::vector<std::string> BuildPanelText::lines() const
{
    std::vector<std::string> shown;
    for (const std::string *line : {&verdict, &action})
        if (!line->empty())
            shown.push_back(*line);
    const std::vector<std::string> rest = details();
    shown.insert(shown.end(), rest.begin(), rest.end());
    return shown;
}

// `build` and `scan` must be set, as both are dereferenced without a test although they default to
// null.
BuildPanelText buildPanelText(const BuildPanelInput &input)
{
    BuildPanelText text;
    const RomNeeds needs = romNeeds(*input.scan);
    // A reference into the result, so the change to restsOnSource below is also what decide and
    // the caller see.
    BuildOutcome &outcome = text.outcome;
    outcome = buildOutcome(*input.build, *input.scan, input.section, input.surroundings);
    // Doubt about how the section is read is doubt about the outcome too. This must happen before
    // emulatorLine, which places its mark by this flag.
    outcome.restsOnSource = outcome.restsOnSource || input.readingRestsOnSource;
    text.build = buildLine(*input.build);
    text.rom = romLine(*input.scan, needs);
    text.emulator = emulatorLine(input, outcome);
    text.reading = readingLine(input);
    text.saveFile = saveFileLine(input, outcome, needs);
    text.disagreement = disagreementLine(needs.needs, input.shown, clockLibraryName(*input.scan));
    if (input.showsPreviousGame)
        text.previousGame = "The settings file has no section for this game; the settings shown "
                            "are still those of the previous game.";
    // Stored before the next line and before decide, which both read it.
    text.suggestion =
        buildSuggestion(*input.build, *input.scan, input.surroundings, input.shown.flashSize);
    text.noRecommendation = noRecommendationLine(text.suggestion, needs.needs);
    text.offerReadableByVbam = outcome.saveFileDestroyed;
    text.offerEmpty128K = text.suggestion.empty128KSaveFileWorks;
    text.fileRead = fileReadLine(input);
    decide(text, input, needs);
    // One note explains all marks, so the first line with a mark ends the search. A helper that
    // starts to use the mark must have its line in this list, or its mark may go unexplained.
    for (const std::string *line :
         {&text.fileRead, &text.rom, &text.emulator, &text.reading, &text.saveFile, &text.build})
        if (line->find(sourceMark) != std::string::npos) {
            text.sourceNote =
                std::string(sourceMark) + " Read from the emulator's source code, not tried here.";
            break;
        }
    return text;
}

// Both texts are string literals, so the returned view stays valid for the whole run.
std::string_view verdictWithoutGame(bool buildChosen)
{
    return buildChosen ? std::string_view("Open a game to see what the emulator will do with it.")
                       : chooseEmulatorLine;
}

} // namespace tamsel
