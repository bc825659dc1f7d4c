/*
 * Recognizes a name by its ending instead of a stored length, so bytes reading "a.gbab.gba" give
 * "a.gba".
 */
#include "archive.h"

namespace tamsel {

namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

std::optional<std::string> findEntryName(std::string_view bytes)
{
    if (bytes.size() > std::size_t(maxEntryNameLength))
        bytes = bytes.substr(0, maxEntryNameLength);
    // Starting at 4 keeps end - 4 in range; the four bytes ".gba" alone already match.
    for (std::size_t end = 4; end <= bytes.size(); ++end) {
        if (bytes[end - 4] == '.' && lower(bytes[end - 3]) == 'g' && lower(bytes[end - 2]) == 'b'
            && lower(bytes[end - 1]) == 'a')
            return std::string(bytes.substr(0, end));
    }
    return std::nullopt;
}

} // namespace tamsel
