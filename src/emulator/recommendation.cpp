/*
 * Works out the settings that suit a ROM, or the reason why there are none. Exactly one of
 * `settings` and `unavailable` is filled. The overload for a scan first asks romNeeds what the ROM
 * needs, lets the other do the work, and then may put a more exact reason in place.
 */
#include "recommendation.h"

#include "romneeds.h"

namespace tamsel {

RomRecommendation romRecommendation(const Detection &detection, FlashSize currentSize)
{
    RomRecommendation recommendation;
    // The size shown is carried over, so a game without flash leaves that control as it was; only
    // flash replaces it below.
    GameSettings settings{detection.realTimeClock, currentSize, SaveType::None};
    if (detection.saveMemory == SaveMemory::None) {
        recommendation.unavailable = "\"Use the ROM's settings\" is off: the ROM names no save "
                                     "library, and this window has no option for no save memory.";
        return recommendation;
    }
    // The window's EEPROM option gives what a ROM naming EEPROM_ needs.
    settings.saveType = detection.saveMemory == SaveMemory::EepromSensor
                            ? SaveType::Eeprom
                            : saveTypeOf(detection.saveMemory);
    if (isFlash(detection.saveMemory))
        settings.flashSize = flashSizeOf(detection.saveMemory);
    recommendation.settings = settings;
    return recommendation;
}

RomRecommendation romRecommendation(const RomScan &scan, FlashSize currentSize)
{
    RomRecommendation recommendation = romRecommendation(romNeeds(scan).needs, currentSize);
    // The reason changes only where no settings were found: a name does exist in the ROM, so
    // saying that it names no library would mislead.
    if (!recommendation.settings && saveNameOffTheOffsets(scan))
        recommendation.unavailable =
            "\"Use the ROM's settings\" is off: the ROM has no save library name at the offsets "
            "the emulator reads, and this window has no option for no save memory.";
    return recommendation;
}

} // namespace tamsel
