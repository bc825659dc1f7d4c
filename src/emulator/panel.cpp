/*
 * Writes the lines of the panel about the emulator. panelText collects them: the names in the ROM,
 * what the emulator makes of the section, where the controls and the ROM disagree, and why a
 * recommendation is missing. A line with nothing to say stays empty, and PanelText::lines drops
 * it. The section and the settings shown are separate inputs: the emulator's line follows the
 * section, the disagreement follows the controls.
 */
#include "panel.h"

#include "outcome.h"
#include "recommendation.h"

#include <algorithm>

namespace tamsel {

std::string joined(const std::vector<std::string> &items, std::string_view last)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // `last` stands only before the final item, so three items give "a, b and c". The callers
        // that pass "; " have at most two items.
        if (i > 0)
            text += i + 1 == items.size() ? last : std::string_view(", ");
        text += items[i];
    }
    return text;
}

std::string onOff(bool on)
{
    return on ? "on" : "off";
}

namespace {

std::string romLine(const RomScan &scan)
{
    std::vector<std::string> named;
    for (const LibraryName &name : scan.names) {
        const std::string_view meaning = name.kind == LibraryKind::Clock
                                             ? std::string_view("real-time clock")
                                             : saveMemoryName(saveMemoryOf(name.kind));
        std::string item = name.name + " (" + std::string(meaning) + ")";
        // A library name can occur several times in a ROM; it is told once, at its first place.
        if (std::find(named.begin(), named.end(), item) == named.end())
            named.push_back(std::move(item));
    }
    // The scan counted more names than it kept in its list.
    if (scan.nameCount > scan.names.size())
        named.push_back("more");

    std::string text;
    if (!named.empty())
        text = "The ROM names " + joined(named) + ".";
    if (scan.detection.saveMemory == SaveMemory::None) {
        // Takes off the closing full stop to go on with the sentence: "The ROM names SIIRTC_V
        // (real-time clock)." becomes "...(real-time clock); no save library name found." The test
        // for empty text must come first, as size() - 1 would wrap round at zero.
        text = text.empty() ? "In the ROM: " : text.substr(0, text.size() - 1) + "; ";
        text += "no save library name found. When it detects the save type, the emulator gives "
                "this game no save memory.";
    } else if (namesSeveralSaveMemories(scan)) {
        text += " It names more than one save library; the emulator takes "
                + std::string(saveMemoryName(scan.detection.saveMemory)) + ".";
    }
    return text;
}

std::string emulatorLine(const EmulatorOutcome &outcome,
                         const std::optional<SectionValues> &section)
{
    const std::string memory(saveMemoryName(outcome.saveMemory));
    std::string text;
    if (outcome.noSection) {
        text = "With no section for this game, the emulator detects from the ROM: " + memory
               + ", clock " + onOff(outcome.realTimeClock) + ".";
    } else if (outcome.detected) {
        text =
            section->saveType.value == SaveType::Auto ? "Save type Auto.: " : "No save type set: ";
        text += "the emulator detects " + memory + " and the clock " + onOff(outcome.realTimeClock)
                + " from the ROM; the size and clock shown here are not used.";
    } else {
        text = "The emulator will use " + memory + " with the clock " + onOff(outcome.realTimeClock)
               + ".";
        std::vector<std::string> notes;
        if (outcome.clockFromDefault)
            notes.push_back("the clock is off by the emulator's default, as the section has no "
                            "clock setting");
        if (outcome.sizeFromDefault)
            notes.push_back("the size is Flash 64K by the emulator's default, as the section has "
                            "no size setting");
        // Never joins the note on the default size, which is set for flash only, so there are two
        // notes at most.
        if (!isFlash(outcome.saveMemory))
            notes.push_back("the size shown is not used: it counts for Flash only");
        if (!notes.empty()) {
            // Turns the first letter into a capital: 't' - 'a' + 'A' is 'T'. Each note must
            // therefore begin with a small ASCII letter.
            notes.front()[0] = char(notes.front()[0] - 'a' + 'A');
            text += " " + joined(notes, "; ") + ".";
        }
    }
    if (!outcome.oldRelease.empty())
        text += " " + outcome.oldRelease;
    return text;
}

// Whether the save type shown gives the memory the ROM needs; a type that leaves it to the
// detection fits.
bool typeFits(SaveType type, SaveMemory needed)
{
    // Lends the type the size the ROM needs, so that only the type is judged: for a ROM with Flash
    // 128K, save type Flash fits whatever size is shown. The size is compared separately in
    // disagreementLine.
    const std::optional<SaveMemory> given = memoryOfSaveType(type, flashSizeOf(needed));
    return !given || serves(*given, needed);
}

} // namespace

std::string disagreementLine(const Detection &needed, const GameSettings &shown)
{
    std::vector<std::string> parts;
    const std::string memory(saveMemoryName(needed.saveMemory));
    // A wrong type hides a wrong size, as the size means nothing until the type is right. With the
    // type fitting, Flash 128K needed and 64K shown gives the second text.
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
    // Checked apart from the memory, so both can be reported. A clock that is on where the ROM
    // names none is not reported.
    if (needed.realTimeClock && !shown.realTimeClock)
        parts.push_back("the ROM has the clock library SIIRTC_V, but Real Time Clock is clear");
    if (parts.empty())
        return {};
    return "The settings shown differ from the ROM: " + joined(parts, "; ") + ".";
}

std::vector<std::string> PanelText::lines() const
{
    std::vector<std::string> shown;
    // The order of this list is the order on the panel.
    for (const std::string *line :
         {&rom, &emulator, &disagreement, &previousGame, &noRecommendation})
        if (!line->empty())
            shown.push_back(*line);
    return shown;
}

PanelText panelText(const RomScan &scan, const std::optional<SectionValues> &section,
                    const GameSettings &shown, bool showsPreviousGame)
{
    PanelText text;
    text.rom = romLine(scan);
    text.emulator = emulatorLine(emulatorOutcome(section, scan.detection), section);
    text.disagreement = disagreementLine(scan.detection, shown);
    if (showsPreviousGame)
        text.previousGame = "The settings file has no section for this game; the settings shown "
                            "are still those of the previous game.";
    // Only the reason is used here; the recommended settings themselves are dropped.
    text.noRecommendation = romRecommendation(scan.detection, shown.flashSize).unavailable;
    return text;
}

} // namespace tamsel
