/*
 * Reads one copy by Tamsel's own rules, then reduces the values to what the window can show, an
 * absent value falling back to off or None.
 */
#include "reading.h"

#include "buildreading.h"

namespace tamsel {

SectionReading readSection(std::string_view copy, std::string_view gameCode)
{
    SectionReading reading;
    reading.values = readCopies({&copy, 1}, gameCode, tamselReading);
    reading.settings = shownSettings(reading.values);
    return reading;
}

GameSettings shownSettings(const SectionValues &values)
{
    GameSettings settings;
    settings.realTimeClock = values.rtcEnabled.value.value_or(false);
    settings.flashSize = values.flashSize.value.value_or(FlashSize::None);
    // An empty value passes this test too and becomes None.
    if (values.saveType.value != SaveType::NoSaveMemory)
        settings.saveType = values.saveType.value.value_or(SaveType::None);
    return settings;
}

} // namespace tamsel
