#pragma once

// The emulator's vocabulary for save memory: what a game gets, the settings file's numbers for
// it (saveType 0 to 5, flashSize 65536 or 131072) and the names the program shows.

#include <optional>
#include <string_view>

namespace tamsel {

// The save memory a game gets.
enum class SaveMemory { None, Eeprom, Sram, Flash64K, Flash128K, EepromSensor };

// The save types, numbered as the file's saveType values. None: no type option is selected (no
// value of the file's).
enum class SaveType {
    None = -1,
    Auto = 0,
    Eeprom = 1,
    Sram = 2,
    Flash = 3,
    EepromSensor = 4,
    NoSaveMemory = 5,
};

// None: neither size option is selected.
enum class FlashSize { None, K64, K128 };

// The file's saveType value of a type; -1 for None.
constexpr int saveTypeNumber(SaveType type)
{
    return int(type);
}

// The type a saveType value stands for; nothing for a number outside 0 to 5.
constexpr std::optional<SaveType> saveTypeOfNumber(long long number)
{
    if (number < saveTypeNumber(SaveType::Auto) || number > saveTypeNumber(SaveType::NoSaveMemory))
        return std::nullopt;
    return SaveType(number);
}

// The file's flashSize value of a size; 0 for None.
constexpr int flashSizeBytes(FlashSize size)
{
    switch (size) {
    case FlashSize::K64:
        return 65536;
    case FlashSize::K128:
        return 131072;
    case FlashSize::None:
        break;
    }
    return 0;
}

// The size a flashSize value stands for; nothing for any value but 65536 and 131072.
constexpr std::optional<FlashSize> flashSizeOfBytes(long long bytes)
{
    for (const FlashSize size : {FlashSize::K64, FlashSize::K128}) {
        if (bytes == flashSizeBytes(size))
            return size;
    }
    return std::nullopt;
}

constexpr bool isFlash(SaveMemory memory)
{
    return memory == SaveMemory::Flash64K || memory == SaveMemory::Flash128K;
}

// The size of a flash memory; None for any other memory.
constexpr FlashSize flashSizeOf(SaveMemory memory)
{
    return memory == SaveMemory::Flash64K    ? FlashSize::K64
           : memory == SaveMemory::Flash128K ? FlashSize::K128
                                             : FlashSize::None;
}

// The flash memory of a size: 128K for K128, 64K otherwise.
constexpr SaveMemory flashOfSize(FlashSize size)
{
    return size == FlashSize::K128 ? SaveMemory::Flash128K : SaveMemory::Flash64K;
}

// The memory an explicit save type gives, flash of size `flash`; nothing for Auto and None,
// where the emulator detects it from the ROM.
constexpr std::optional<SaveMemory> memoryOfSaveType(SaveType type, FlashSize flash)
{
    switch (type) {
    case SaveType::Eeprom:
        return SaveMemory::Eeprom;
    case SaveType::Sram:
        return SaveMemory::Sram;
    case SaveType::Flash:
        return flashOfSize(flash);
    case SaveType::EepromSensor:
        return SaveMemory::EepromSensor;
    case SaveType::NoSaveMemory:
        return SaveMemory::None;
    case SaveType::Auto:
    case SaveType::None:
        break;
    }
    return std::nullopt;
}

// The explicit save type that gives a memory (flash of either size is Flash).
constexpr SaveType saveTypeOf(SaveMemory memory)
{
    switch (memory) {
    case SaveMemory::Eeprom:
        return SaveType::Eeprom;
    case SaveMemory::Sram:
        return SaveType::Sram;
    case SaveMemory::Flash64K:
    case SaveMemory::Flash128K:
        return SaveType::Flash;
    case SaveMemory::EepromSensor:
        return SaveType::EepromSensor;
    case SaveMemory::None:
        break;
    }
    return SaveType::NoSaveMemory;
}

// Whether the memory `given` serves a game whose ROM names `named`: EEPROM with the sensor is
// EEPROM to the game.
constexpr bool serves(SaveMemory given, SaveMemory named)
{
    return given == named || (given == SaveMemory::EepromSensor && named == SaveMemory::Eeprom);
}

// A save memory in the window's words: "no save memory", "EEPROM", "SRAM", "Flash 64K",
// "Flash 128K", "EEPROM + Sensor".
constexpr std::string_view saveMemoryName(SaveMemory memory)
{
    switch (memory) {
    case SaveMemory::None:
        break;
    case SaveMemory::Eeprom:
        return "EEPROM";
    case SaveMemory::Sram:
        return "SRAM";
    case SaveMemory::Flash64K:
        return "Flash 64K";
    case SaveMemory::Flash128K:
        return "Flash 128K";
    case SaveMemory::EepromSensor:
        return "EEPROM + Sensor";
    }
    return "no save memory";
}

// A save type as its option is captioned: "Auto.", "Flash", the memory's name for the others;
// "none" when no option is selected.
constexpr std::string_view saveTypeName(SaveType type)
{
    switch (type) {
    case SaveType::Auto:
        return "Auto.";
    case SaveType::Flash:
        return "Flash";
    case SaveType::None:
        return "none";
    case SaveType::Eeprom:
    case SaveType::Sram:
    case SaveType::EepromSensor:
    case SaveType::NoSaveMemory:
        break;
    }
    return saveMemoryName(*memoryOfSaveType(type, FlashSize::None));
}

} // namespace tamsel
