/*
 * Puts what mGBA gives a game into sentences for the panel. Two independent entries do this:
 * mgbaPanelText gives one running line plus a disagreement with the settings file's emulator, and
 * mgbaBlock gives a verdict, an action and details in mGBA's terms alone. Both first turn override
 * values into an MgbaOutcome through mgbaOutcome and derive their wording from it, so the text
 * follows the same rules as the folder check's verdict. Nothing here reads or writes a file; the
 * callers pass in the override values, the scan and the state of the save file.
 */
#include "mgbapanel.h"

#include "mgbaoutcome.h"
#include "recommendation.h"

namespace tamsel::mgba {

namespace {

// A library's name as the ROM holds it ("FLASH1M_V103"); `fallback` where it names none.
std::string nameInRom(const RomScan &scan, LibraryKind kind, std::string_view fallback)
{
    // The first match in scan order wins. A name that lies in the game's title is text of the
    // title, not a library, and is passed over.
    for (const LibraryName &name : scan.names)
        if (name.kind == kind && !inTitle(name))
            return name.name;
    // The scan can count more names than it lists, so a library may be detected without its full
    // name being at hand.
    return std::string(fallback);
}

} // namespace

MgbaPanelText mgbaPanelText(const OverrideValues &afterSave, const RomScan &scan,
                            std::string_view gameCode, const BuildOutcome &emulator,
                            bool whatSaveWrites)
{
    MgbaPanelText text;
    const MgbaOutcome outcome = mgbaOutcome(afterSave, scan, gameCode);
    // For a game left to its first use this is the ROM's named memory with any flash as 64K, so it
    // looks like a firm choice; the text must test firstUse before naming it.
    const SaveMemory applied = appliedSaveMemory(outcome, scan.detection);
    const bool firstUse = outcome.memory == MgbaOutcome::Memory::FirstUse;

    std::string &line = text.mgba;
    line = whatSaveWrites ? "After File > Save, mGBA 0.10 will give the game "
                          : "mGBA 0.10 gives the game ";
    if (firstUse)
        line += "the save memory it first uses (flash 64K for flash)";
    else if (outcome.memory == MgbaOutcome::Memory::Eeprom512)
        line += "EEPROM of 512 bytes";
    else
        line += saveMemoryName(applied);
    line += outcome.realTimeClock ? " and the clock" : ", no clock";
    // The missing override is tested first: such a game usually counts as first use too, and the
    // next branch would then speak of an override that does not exist.
    if (!afterSave.hasOverride)
        line += ": config.ini has no override for the game";
    else if (firstUse)
        line += ": its override in config.ini names no save type";
    else
        line += ", from its override in config.ini";
    line += '.';
    if (outcome.flash128KLost)
        line += " The ROM names " + nameInRom(scan, LibraryKind::Flash1M, "FLASH1M_")
                + ", so the game gets half of its flash.";
    if (scan.detection.realTimeClock && !outcome.realTimeClock)
        line += " The ROM names " + nameInRom(scan, LibraryKind::Clock, "SIIRTC_V")
                + ", and mGBA turns the clock on only by its override.";
    // Flash 128K with the clock gives 131072 + 16 = 131088 bytes. Where the size is not known, as
    // with first use, the sentence is left out.
    if (const auto size = outcome.saveFileSize()) {
        line += " Its save file will be " + std::to_string(*size) + " bytes";
        if (outcome.memory == MgbaOutcome::Memory::Flash128K && outcome.realTimeClock)
            line += ", the flash and 16 bytes of clock: VBA-M 2.2.3 and VisualBoyAdvance 1.8 "
                    "do not read such a file and write over it";
        line += '.';
    }
    line += " Where mGBA has an entry of its own for the game, that comes first.";

    // Compared in the settings file's terms, which both sides share. Flash 128K without the clock
    // against Flash 128K with it is already a difference. Without an override there is nothing of
    // the user's to set against the settings file, so no line is made.
    if (afterSave.hasOverride
        && (applied != emulator.saveMemory || outcome.realTimeClock != emulator.realTimeClock)) {
        std::string mgba(saveMemoryName(applied));
        mgba += outcome.realTimeClock ? ", clock on" : ", clock off";
        text.disagreement = "mGBA's override and the settings file differ: mGBA gives " + mgba
                            + ", the emulator " + buildOutcomeSummary(emulator) + ".";
    }
    return text;
}

namespace {

// "Flash 128K with the clock": what mGBA gives, in the words of the verdict.
std::string givenByMgba(const MgbaOutcome &outcome, const Detection &named)
{
    std::string memory;
    if (outcome.memory == MgbaOutcome::Memory::FirstUse)
        memory = "what the game first uses (Flash 64K for any flash)";
    else if (outcome.memory == MgbaOutcome::Memory::Eeprom512)
        memory = "EEPROM of 512 bytes";
    else
        memory = std::string(saveMemoryName(appliedSaveMemory(outcome, named)));
    return memory + (outcome.realTimeClock ? " with the clock" : " without the clock");
}

std::string neededText(const Detection &needs)
{
    return std::string(saveMemoryName(needs.saveMemory))
           + (needs.realTimeClock ? " with the clock" : " without the clock");
}

// True for the verdict Ok alone: an override that is ignored or disagrees does not serve the ROM.
bool serves(const OverrideValues &values, const RomScan &scan, std::string_view gameCode)
{
    return judgeMgba(values, scan, gameCode, false) == BuildVerdict::Ok;
}

} // namespace

MgbaBlock mgbaBlock(const MgbaBlockInput &input)
{
    MgbaBlock block;
    // The caller must set `scan`: it is null by default and is dereferenced here without a test.
    const RomScan &scan = *input.scan;
    const Detection needs = romNeeds(scan).needs;
    const MgbaOutcome now = mgbaOutcome(input.now, scan, input.gameCode);
    const bool named = needs.saveMemory != SaveMemory::None;
    // A save counts as pending only where it writes mGBA's file and would change the values; an
    // equal override leaves nothing to do.
    const bool pending = input.afterSave && *input.afterSave != input.now;
    // The verdict judges the state after the pending save, while the "Now" detail below keeps to
    // input.now. The reference points into `input`, which outlives this call.
    const OverrideValues &judged = pending ? *input.afterSave : input.now;
    const MgbaOutcome outcome = mgbaOutcome(judged, scan, input.gameCode);
    const bool gives = named && serves(judged, scan, input.gameCode);
    const std::string gets = givenByMgba(outcome, scan.detection);

    // Only the last of the three cases raises the level to Warning; a ROM without a save library
    // has no need that mGBA could miss.
    if (!named) {
        block.verdict = "The ROM names no save library: mGBA gives the game " + gets + ".";
    } else if (gives) {
        block.verdict = std::string(pending ? "Will save after File > Save: " : "Will save: ")
                        + gets + ", as the ROM needs.";
    } else {
        block.level = VerdictLevel::Warning;
        block.verdict = "Will not save as the ROM needs: it needs " + neededText(needs)
                        + "; mGBA gives " + gets + ".";
    }
    // The order is that of the steps the user must take: the override already serves, or only the
    // save is left, or config.ini must be chosen, or saving to it turned on, and only then can the
    // ROM's settings be used. Each later branch relies on the earlier ones having failed.
    if (!named || (gives && !pending))
        block.action = "Nothing to do.";
    else if (gives)
        block.action = "Choose File > Save: it writes the game's override into mGBA's file.";
    else if (input.configPath.empty())
        block.action = "Choose mGBA's config.ini with File > mGBA's File; then press \"Use the "
                       "ROM's settings\" and choose File > Save.";
    else if (!input.afterSave)
        block.action = "Turn on File > Save for mGBA Too; then press \"Use the ROM's settings\" "
                       "and choose File > Save.";
    else if (input.canUseRom) {
        block.action = "Press \"Use the ROM's settings\", then choose File > Save.";
        // The one branch that offers a button; in the others a press would not be the next step or
        // would not help.
        block.button = PanelAction::UseRomSettings;
    } else
        block.action = "No override gives it: see below.";

    std::vector<std::string> &details = block.details;
    details.push_back("mGBA's own list of games comes first: where it has this game, that "
                      "decides, whatever config.ini says.");
    std::string nowLine = "Now: ";
    // Where mGBA keeps it is not known here (Windows, where none is at its usual place).
    if (input.configPath.empty())
        nowLine += "mGBA's config.ini is not chosen and none was found where mGBA is said to "
                   "keep it; without an override of its own, mGBA";
    else if (!input.configExists)
        nowLine += "there is no " + input.configPath + " yet, so mGBA";
    else if (!input.now.hasOverride)
        nowLine += input.configPath + " has no override for the game, so mGBA";
    else
        nowLine += "with its override in " + input.configPath + ", mGBA";
    // Uses `now`, not `outcome`: with a save pending the two can differ, and the next detail tells
    // the later state.
    nowLine += " gives the game " + givenByMgba(now, scan.detection) + ".";
    details.push_back(nowLine);
    // An empty afterSaveLines means that the save leaves no override lines for the game, which
    // reads as "will say nothing".
    if (pending)
        details.push_back(
            "After File > Save: the override will say "
            + (input.afterSaveLines.empty() ? std::string("nothing") : input.afterSaveLines)
            + ", and mGBA will give the game " + gets + ".");
    else if (!input.afterSave && !input.configPath.empty())
        details.push_back("File > Save does not write mGBA's file now (File > Save for mGBA "
                          "Too is off).");
    // This note and the ones on the clock and the file size follow the judged outcome, so they go
    // away as soon as the pending save would cure them.
    if (outcome.flash128KLost)
        details.push_back("The ROM names " + nameInRom(scan, LibraryKind::Flash1M, "FLASH1M_")
                          + ", but without an override saying FLASH1M the "
                            "game gets half of its flash.");
    if (scan.detection.realTimeClock && !outcome.realTimeClock)
        details.push_back("The ROM names " + nameInRom(scan, LibraryKind::Clock, "SIIRTC_V")
                          + ": mGBA turns the clock on only by its "
                            "override's hardware line.");
    if (const auto size = outcome.saveFileSize()) {
        std::string line = "Its save file will be " + std::to_string(*size) + " bytes";
        if (outcome.memory == MgbaOutcome::Memory::Flash128K && outcome.realTimeClock)
            line += ", the flash and 16 bytes of clock: VBA-M 2.2.3 and VisualBoyAdvance 1.8 "
                    "do not read such a file and write over it";
        details.push_back(line + ".");
    }
    // Measured: with FLASH1M a 65536-byte save became 131072 bytes, 131088 with the clock.
    std::string save;
    // Only a file known to be present has its size quoted and only a known absence is stated; any
    // other state gets a sentence that claims neither.
    switch (input.saveFile.presence) {
    case SaveFileState::Presence::Present:
        save = "The save file " + input.saveFilePath + " holds "
               + std::to_string(input.saveFile.size) + " bytes; its size does not decide: ";
        break;
    case SaveFileState::Presence::Absent:
        save = "No save file yet at " + input.saveFilePath
               + ". Where one is, its size does not "
                 "decide: ";
        break;
    default:
        save = "A save file's size does not decide: ";
        break;
    }
    details.push_back(save + "mGBA gives what the override says and resizes the file to it.");
    return block;
}

} // namespace tamsel::mgba
