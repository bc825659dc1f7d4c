#pragma once

#include <string_view>

namespace tamsel {

// A name may not begin with a separator ("\" or "/"), contain a colon, or have a step of
// exactly "..": so joined to a folder it always names a file in that folder or below it.
// A name holding a zero byte is refused too, since it cannot be handed on whole. zipit keeps
// the rule itself, for whoever calls it, and the program checks it before it asks zipit.
inline bool entryNameAllowed(std::string_view name)
{
    const auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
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
