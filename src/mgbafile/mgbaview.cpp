/*
 * Compares what mGBA gives a game with what its ROM names, and puts the result into words and
 * verdicts. mgbaOutcome supplies what mGBA does with an override, and appliedMemory translates
 * that into the settings file's terms, on which both judgeMgba and mgbaPanelText build. The
 * override lines to suggest, and the question whether a save changes anything, come from running
 * saveOverride in memory and reading its result; no file is touched here.
 */
#include "mgbaview.h"

#include "configfile.h"
#include "emulator/recommendation.h"

#include <algorithm>

namespace tamsel::mgba {

namespace {

// The save memory mGBA gives, in the settings file's terms. A game left to its first use gets
// what it uses, as the ROM's names tell, but flash 64K for any flash.
SaveMemory appliedMemory(const MgbaOutcome &outcome, const Detection &named)
{
    switch (outcome.memory) {
    case MgbaOutcome::Memory::FirstUse:
        return named.saveMemory == SaveMemory::Flash128K ? SaveMemory::Flash64K : named.saveMemory;
    case MgbaOutcome::Memory::Sram:
        return SaveMemory::Sram;
    case MgbaOutcome::Memory::Eeprom:
        return (outcome.otherHardware & hardware::tilt) != 0 ? SaveMemory::EepromSensor
                                                             : SaveMemory::Eeprom;
    // The size is dropped, so EEPROM of 512 bytes matches a ROM that names EEPROM; the panel text
    // names the size itself.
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

// One-sided on purpose of the comparison: EEPROM + Sensor satisfies a ROM that names plain EEPROM,
// but plain EEPROM does not satisfy one named with the sensor.
bool sameMemory(SaveMemory applied, SaveMemory named)
{
    return applied == named || (applied == SaveMemory::EepromSensor && named == SaveMemory::Eeprom);
}

} // namespace

// Saves into an empty file, so the result holds just the new override, then drops the header and
// joins the other lines with blanks. Without any LF, find gives npos, npos + 1 wraps to 0 and
// nothing is dropped.
std::string overrideLines(std::string_view gameCode, const GameSettings &settings)
{
    const OverrideSaveResult saved = saveOverride({}, gameCode, settings);
    std::string_view rest = saved.bytes;
    rest.remove_prefix(std::min(rest.size(), rest.find('\n') + 1)); // the header
    std::string text;
    while (!rest.empty()) {
        const std::size_t lf = rest.find('\n');
        if (!text.empty())
            text += ' ';
        text += rest.substr(0, lf);
        // A last line without LF must be taken whole: lf + 1 would wrap to 0 and the loop would
        // never end.
        rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
    }
    return text;
}

// Empty when the detection leads to no recommended settings.
std::string mgbaSuggestion(std::string_view gameCode, const Detection &detection)
{
    const RomRecommendation recommendation = romRecommendation(detection, FlashSize::None);
    return recommendation.settings ? overrideLines(gameCode, *recommendation.settings)
                                   : std::string();
}

// The first verdict that fits wins, so the order of the tests is part of the result. A code shared
// by several needs comes before everything, then an override that contradicts the ROM, then needs
// that no override meets, and last a ROM that names no save memory.
BuildVerdict judgeMgba(const OverrideValues &values, const RomScan &scan, std::string_view gameCode,
                       bool codeHasSeveralNeeds)
{
    if (codeHasSeveralNeeds)
        return BuildVerdict::CodeWithSeveralNeeds;
    const Detection &named = scan.detection;
    const MgbaOutcome outcome = mgbaOutcome(values, scan, gameCode);
    const bool firstUse = outcome.memory == MgbaOutcome::Memory::FirstUse;
    // First use is left out because appliedMemory turns a named Flash128K into Flash64K there; it
    // would count as a contradiction though the override names no type. The test for
    // SectionIgnored below takes that case. An override giving SRAM to a ROM that names Flash128K
    // does end here.
    if (!firstUse && named.saveMemory != SaveMemory::None
        && !sameMemory(appliedMemory(outcome, named), named.saveMemory))
        return BuildVerdict::SectionDisagrees;
    // A clock the override gives but the ROM does not name is no disagreement.
    if (named.realTimeClock && outcome.hardwareFromOverride && !outcome.realTimeClock)
        return BuildVerdict::SectionDisagrees;
    if ((firstUse && named.saveMemory == SaveMemory::Flash128K)
        || (named.realTimeClock && !outcome.hardwareFromOverride))
        return BuildVerdict::SectionIgnored;
    if (named.saveMemory == SaveMemory::None
        && (firstUse || outcome.memory == MgbaOutcome::Memory::None))
        return BuildVerdict::NoLibraryName;
    return BuildVerdict::Ok;
}

// Compares what is read back before and after, not the bytes, so a save that merely moves the
// override to the end of the file or rewrites its lines alike counts as no change.
bool saveChangesOverride(std::string_view configBytes, std::string_view gameCode,
                         const GameSettings &shown)
{
    const OverrideValues before = lookupOverride(configBytes, gameCode);
    if (!before.found)
        return false;
    const OverrideSaveResult saved = saveOverride(configBytes, gameCode, shown);
    if (saved.outcome != OverrideSaveResult::Outcome::Written)
        return false;
    const OverrideValues after = lookupOverride(saved.bytes, gameCode);
    return after.saveType != before.saveType || after.hardware != before.hardware;
}

// Expects the values as they will be after the save, not those now in the file. The sentences are
// appended in order to one line, and the disagreement stays empty unless an override was found.
MgbaPanelText mgbaPanelText(const OverrideValues &afterSave, const RomScan &scan,
                            std::string_view gameCode, const BuildOutcome &emulator)
{
    MgbaPanelText text;
    const MgbaOutcome outcome = mgbaOutcome(afterSave, scan, gameCode);
    const SaveMemory applied = appliedMemory(outcome, scan.detection);
    const bool firstUse = outcome.memory == MgbaOutcome::Memory::FirstUse;

    std::string &line = text.mgba;
    line = "mGBA 0.10 will give the game ";
    if (firstUse)
        line += "the save memory it first uses (flash 64K for flash)";
    else if (outcome.memory == MgbaOutcome::Memory::Eeprom512)
        line += "EEPROM of 512 bytes";
    else
        line += saveMemoryName(applied);
    line += outcome.realTimeClock ? " and the clock" : ", no clock";
    if (!afterSave.found)
        line += ": config.ini has no override for the game";
    else if (firstUse)
        line += ": its override in config.ini names no save type";
    else
        line += ", from its override in config.ini";
    line += '.';
    if (outcome.flash128KLost)
        line += " The ROM names FLASH1M_, so the game gets half of its flash.";
    if (scan.detection.realTimeClock && !outcome.realTimeClock)
        line += " The ROM names SIIRTC_V, and mGBA turns the clock on only by its override.";
    if (const auto size = outcome.saveFileSize()) {
        line += " Its save file will be " + std::to_string(*size) + " bytes";
        if (outcome.memory == MgbaOutcome::Memory::Flash128K && outcome.realTimeClock)
            line += ", the flash and 16 bytes of clock: VBA-M 2.2.3 and VisualBoyAdvance 1.8 "
                    "do not read such a file and write over it";
        line += '.';
    }
    line += " Where mGBA has an entry of its own for the game, that comes first.";

    // At first use the applied memory is what the ROM names, with Flash128K lowered to Flash64K,
    // so an emulator that gives 128K is reported as differing.
    if (afterSave.found
        && (applied != emulator.saveMemory || outcome.realTimeClock != emulator.realTimeClock)) {
        std::string mgba(saveMemoryName(applied));
        mgba += outcome.realTimeClock ? ", clock on" : ", clock off";
        text.disagreement = "mGBA's override and the settings file differ: mGBA gives " + mgba
                            + ", the emulator " + buildOutcomeSummary(emulator) + ".";
    }
    return text;
}

} // namespace tamsel::mgba
