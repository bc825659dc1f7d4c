#include "recommendation.h"

namespace tamsel {

RomRecommendation romRecommendation(const Detection &detection, FlashSize currentSize)
{
    RomRecommendation recommendation;
    GameSettings settings{detection.realTimeClock, currentSize, SaveType::None};
    switch (detection.saveMemory) {
    case SaveMemory::None:
        recommendation.unavailable = "\"Use the ROM's settings\" is off: the ROM names no save "
                                     "library, and this window has no option for no save memory.";
        return recommendation;
    case SaveMemory::Eeprom:
    case SaveMemory::EepromSensor:
        settings.saveType = SaveType::Eeprom;
        break;
    case SaveMemory::Sram:
        settings.saveType = SaveType::Sram;
        break;
    case SaveMemory::Flash64K:
        settings.saveType = SaveType::Flash;
        settings.flashSize = FlashSize::K64;
        break;
    case SaveMemory::Flash128K:
        settings.saveType = SaveType::Flash;
        settings.flashSize = FlashSize::K128;
        break;
    }
    recommendation.settings = settings;
    return recommendation;
}

} // namespace tamsel
