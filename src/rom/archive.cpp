#include "archive.h"

namespace tamsel {

namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

} // namespace

std::optional<std::string> findEntryName(std::string_view bytes)
{
    if (bytes.size() > std::size_t(maxEntryNameLength))
        bytes = bytes.substr(0, maxEntryNameLength);
    for (std::size_t end = 4; end <= bytes.size(); ++end) {
        if (bytes[end - 4] == '.' && lower(bytes[end - 3]) == 'g' && lower(bytes[end - 2]) == 'b'
            && lower(bytes[end - 1]) == 'a')
            return std::string(bytes.substr(0, end));
    }
    return std::nullopt;
}

bool entryNameAllowed(std::string_view name)
{
    if (name.empty() || isSeparator(name.front()))
        return false;
    if (name.find(':') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return false;
    std::size_t stepStart = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || isSeparator(name[i])) {
            if (name.substr(stepStart, i - stepStart) == "..")
                return false;
            stepStart = i + 1;
        }
    }
    return true;
}

} // namespace tamsel
