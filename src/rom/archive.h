#pragma once

#include "zipit/entryname.h" // the path rule, entryNameAllowed: zipit's and the program's

#include <optional>
#include <string>
#include <string_view>

namespace tamsel {

// The first local header's name field starts at offset 30; names are searched up to this long.
inline constexpr int entryNameOffset = 30;
inline constexpr int maxEntryNameLength = 32767;

// The shortest run from the start of `bytes` whose last four characters, turned to lower
// case, are ".gba"; nothing when there is none.
std::optional<std::string> findEntryName(std::string_view bytes);

} // namespace tamsel
