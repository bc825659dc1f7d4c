#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace benchfixtures {

// A settings file in the program's own format: sections of a header and three setting lines,
// each after a blank line and comment lines, every line ending in CR LF.
struct SettingsFile {
    std::string bytes;
    std::vector<std::string> codes; // in file order
    std::vector<int> headerLines;   // 1-based line of each code's header
    int lineCount = 0;
};
SettingsFile makeSettingsFile(int lineCount, int sectionCount);

// A code that no line of the file carries in characters 2 to 5.
inline constexpr std::string_view absentCode = "XQZJ";

// A ROM image of `size` bytes: a cartridge header (entry branch, title, code, maker, the fixed
// byte and a correct header check) followed by data that deflates to a little over half.
std::string makeRomImage(std::size_t size, std::string_view title, std::string_view code);

// A ZIP archive holding `bytes` as its one, deflated entry.
void writeZip(const std::string &zipPath, const std::string &entryName, const std::string &bytes);

void writeFile(const std::string &path, std::string_view bytes);

} // namespace benchfixtures
