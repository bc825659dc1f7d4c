#pragma once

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

// A name may not begin with a separator ("\" or "/"), contain a colon, or have a step of
// exactly "..": so joined to a folder it always names a file in that folder or below it.
// A name holding a zero byte is refused too, since it cannot be handed on whole.
bool entryNameAllowed(std::string_view name);

} // namespace tamsel
