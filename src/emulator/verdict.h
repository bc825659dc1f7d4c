#pragma once

#include "rom/romscan.h"
#include "settingsfile/sectionvalues.h"

#include <optional>
#include <span>
#include <string_view>

namespace tamsel {

// The folder check's judgement of one ROM against its section. When several apply, the first
// in this order is given.
enum class Verdict {
    Unreadable,           // the ROM could not be read (the caller knows why)
    CodeWithSeveralNeeds, // other ROMs with its code need other settings: a section suits one
    SectionDisagrees,     // an explicit type or size other than the library the ROM names, or
                          // the clock the ROM has cleared
    SectionIgnored,       // save type automatic: its clock or size has no effect, and the
                          // detection gives something else
    NoSaveLibrary,        // the ROM names no save library and the emulator gives no save memory
    SeveralSaveLibraries, // the ROM names more than one kind of save memory
    Ok,
};

// The stable short name for csv and json: "unreadable", "code_several_needs",
// "section_disagrees", "section_ignored", "no_save_library", "several_save_libraries", "ok".
std::string_view verdictName(Verdict verdict);
// In words, for the text table: "unreadable", "one code, several needs", ...
std::string_view verdictWords(Verdict verdict);

// The verdict of a ROM that was read. `section`: as the emulator reads it, none when the file
// has none. `codeHasSeveralNeeds`: what needsDiffer says of the ROMs sharing its code.
Verdict judgeRom(const std::optional<SectionValues> &section, const RomScan &scan,
                 bool codeHasSeveralNeeds);

// Whether ROMs sharing one game code need different settings (save memory or clock).
bool needsDiffer(std::span<const Detection> roms);

} // namespace tamsel
