/*
 * Turns the settings shown in the window into the change a save makes to the game's override. The
 * save type is chosen from the shown settings alone. The hardware bits start from the current
 * ones, so that bits the window does not show survive.
 */
#include "mapping.h"

namespace tamsel::mgba {

OverrideChange overrideChange(const GameSettings &shown, const OverrideValues &current)
{
    OverrideChange change;
    switch (shown.saveType) {
    case SaveType::None:
        change.type = OverrideChange::Type::AsItWas;
        break;
    case SaveType::Auto:
        change.type = OverrideChange::Type::Absent;
        break;
    case SaveType::Eeprom:
    case SaveType::EepromSensor:
        change.type = OverrideChange::Type::Set;
        change.saveType = Savetype::Eeprom;
        break;
    case SaveType::Sram:
        change.type = OverrideChange::Type::Set;
        change.saveType = Savetype::Sram;
        break;
    case SaveType::Flash:
        change.type = OverrideChange::Type::Set;
        change.saveType =
            shown.flashSize == FlashSize::K128 ? Savetype::Flash1M : Savetype::Flash512;
        break;
    case SaveType::NoSaveMemory:
        change.type = OverrideChange::Type::Set;
        change.saveType = Savetype::None;
        break;
    }

    std::uint64_t bits = current.hardware.value_or(0);
    if (shown.realTimeClock)
        bits |= hardware::clock;
    else
        bits &= ~hardware::clock;
    // Taken before the tilt bit changes below. Tilt beside another save type, say SRAM, did not
    // come from EEPROM + Sensor and stays when Flash is shown.
    const bool tiltFromSensorType =
        current.saveType == Savetype::Eeprom && (bits & hardware::tilt) != 0;
    if (shown.saveType == SaveType::EepromSensor)
        bits |= hardware::tilt;
    else if (shown.saveType == SaveType::Eeprom
             || (shown.saveType != SaveType::None && tiltFromSensorType))
        bits &= ~hardware::tilt; // EEPROM with the tilt bit would read back as EEPROM + Sensor
    // An existing line is kept even at zero: if the clock was its one bit and is switched off, the
    // change holds 0, not an absent value.
    if (current.hardware || bits != 0)
        change.hardware = bits;
    return change;
}

} // namespace tamsel::mgba
