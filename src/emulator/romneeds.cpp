/*
 * Works out what save memory and clock a ROM asks for once names found in its title field are set
 * aside. romNeeds sorts the scan's names into title and library names, and detectionOf folds the
 * library names into one Detection. The two yes-or-no checks walk the scan's lists and skip title
 * and clock names as well.
 */
#include "romneeds.h"

#include <algorithm>
#include <optional>

namespace tamsel {

Detection detectionOf(const std::vector<LibraryName> &names)
{
    Detection detection;
    // Carried from call to call beside `detection`, so what a name does can depend on the names
    // before it: keep `names` in offset order.
    bool plainFlash = false;
    for (const LibraryName &name : names)
        detectNext(detection, plainFlash, name.kind);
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
        // Compares memories, not kinds, so two kinds that stand for one memory do not count as
        // several.
        if (first && *first != memory)
            return true;
        first = memory;
    }
    return false;
}

bool saveNameOffTheOffsets(const RomScan &scan)
{
    return std::any_of(
        scan.unalignedNames.begin(), scan.unalignedNames.end(),
        [](const LibraryName &name) { return name.kind != LibraryKind::Clock && !inTitle(name); });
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
    // The scan's detection has already taken in the title name, so it is built again from the
    // names left; without a title name it stands as it is.
    if (!result.titleReadAsName.empty())
        result.needs = detectionOf(libraries);
    return result;
}

} // namespace tamsel
