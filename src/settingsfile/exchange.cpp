#include "exchange.h"

#include "format.h"
#include "sectionremoval.h"

#include <algorithm>

namespace tamsel {

Lines exportSection(const Lines &settingsLines, std::string_view gameCode)
{
    const std::string header = sectionHeader(gameCode);
    auto it = std::find(settingsLines.begin(), settingsLines.end(), header);
    if (it == settingsLines.end())
        return {};
    Lines config{*it};
    for (++it; it != settingsLines.end(); ++it) {
        const std::string &line = *it;
        if (!line.empty() && line.front() == '[' && codeField(line) != gameCode)
            break;
        config.push_back(line);
    }
    return config;
}

ImportResult importSection(const Lines &settingsLines, const Lines &configLines)
{
    ImportResult result;
    if (configLines.empty()) {
        result.outcome = ImportResult::Outcome::EmptyConfig;
        return result;
    }
    const std::string &header = configLines.front();
    auto old = std::find(settingsLines.begin(), settingsLines.end(), header);
    result.replaced = old != settingsLines.end();
    result.lines = result.replaced ? removeSection(settingsLines,
                                                   std::size_t(old - settingsLines.begin()), header)
                                   : settingsLines;
    result.sectline = int(result.lines.size()) + 1;
    if (result.sectline > maxLineNumber) {
        result.outcome = ImportResult::Outcome::TooManyLines;
        result.lines.clear();
        return result;
    }
    result.lines.insert(result.lines.end(), configLines.begin(), configLines.end());
    return result;
}

} // namespace tamsel
