#include "romneeds.h"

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
