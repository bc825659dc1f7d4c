#include "romneeds.h"

#include <optional>

namespace tamsel {

Detection detectionOf(const std::vector<LibraryName> &names)
{
    Detection detection;
    SaveMemory &memory = detection.saveMemory;
    bool plainFlash = false; // the memory so far came from a plain FLASH
    for (const LibraryName &name : names) {
        const bool nothingYet = memory == SaveMemory::None;
        switch (name.kind) {
        case LibraryKind::Eeprom:
            if (nothingYet || plainFlash) {
                memory = SaveMemory::Eeprom;
                plainFlash = false;
            }
            break;
        case LibraryKind::Sram:
            if (nothingYet || plainFlash || memory == SaveMemory::Eeprom) {
                memory = SaveMemory::Sram;
                plainFlash = false;
            }
            break;
        case LibraryKind::Flash1M:
            if (nothingYet)
                memory = SaveMemory::Flash128K;
            break;
        case LibraryKind::Flash512:
            if (nothingYet)
                memory = SaveMemory::Flash64K;
            break;
        case LibraryKind::Flash:
            if (nothingYet) {
                memory = SaveMemory::Flash64K;
                plainFlash = true;
            }
            break;
        case LibraryKind::Clock:
            detection.realTimeClock = true;
            break;
        }
    }
    return detection;
}

std::string_view libraryKindName(LibraryKind kind)
{
    switch (kind) {
    case LibraryKind::Eeprom:
        return "EEPROM";
    case LibraryKind::Sram:
        return "SRAM";
    case LibraryKind::Flash1M:
        return "FLASH1M";
    case LibraryKind::Flash512:
        return "FLASH512";
    case LibraryKind::Flash:
        return "FLASH";
    case LibraryKind::Clock:
        break;
    }
    return "SIIRTC";
}

bool namesSeveralSaveLibraries(const RomScan &scan)
{
    std::optional<SaveMemory> first;
    for (const LibraryName &name : scan.names) {
        if (name.kind == LibraryKind::Clock || inTitle(name))
            continue;
        const SaveMemory memory = saveMemoryOf(name.kind);
        if (first && *first != memory)
            return true;
        first = memory;
    }
    return false;
}

RomNeeds romNeeds(const RomScan &scan)
{
    RomNeeds result;
    result.needs = scan.detection;
    std::vector<LibraryName> libraries;
    for (const LibraryName &name : scan.names) {
        if (inTitle(name)) {
            if (result.titleReadAsName.empty()) {
                result.titleReadAsName = name.name;
                result.titleKind = name.kind;
            }
            continue;
        }
        libraries.push_back(name);
    }
    if (!result.titleReadAsName.empty())
        result.needs = detectionOf(libraries);
    return result;
}

} // namespace tamsel
