#pragma once

#include <string>
#include <string_view>

namespace tamsel {

// A config file's bytes: the first copy of the game's section, byte for byte. Empty when the
// settings file has none within the line limit.
std::string_view exportSection(std::string_view settingsBytes, std::string_view gameCode);

struct ImportResult {
    enum class Outcome { Written, EmptyConfig, NotAHeader, TooManyLines };
    Outcome outcome = Outcome::Written;
    std::string bytes;     // the whole new settings file
    int sectionLine = 0;   // line of the imported header
    bool replaced = false; // copies of a section under that header were taken out
    std::string_view code; // the code the header names, in the config file's bytes
};

// The settings file with every copy of the section under the config file's first line (a
// header, letter case and blanks aside) taken out and the config file's bytes appended. A config
// file whose first line is not a header changes nothing. The new file is built in `buffer`, whose
// capacity is reused.
ImportResult importSection(std::string_view settingsBytes, std::string_view configBytes,
                           std::string buffer = {});

} // namespace tamsel
