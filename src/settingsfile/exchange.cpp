#include "exchange.h"

#include "format.h"
#include "sectionremoval.h"

#include <algorithm>

namespace tamsel {

namespace {

template <typename LineList>
LineList exportFrom(const LineList &settingsLines, std::string_view gameCode)
{
    const std::string header = sectionHeader(gameCode);
    auto it = std::find(settingsLines.begin(), settingsLines.end(), header);
    if (it == settingsLines.end())
        return {};
    LineList config{*it};
    for (++it; it != settingsLines.end(); ++it) {
        const std::string_view line = *it;
        if (!line.empty() && line.front() == '[' && codeField(line) != gameCode)
            break;
        config.push_back(*it);
    }
    return config;
}

template <typename LineList>
BasicImportResult<LineList> importInto(const LineList &settingsLines, const LineList &configLines)
{
    using Result = BasicImportResult<LineList>;
    Result result;
    if (configLines.empty()) {
        result.outcome = Result::Outcome::EmptyConfig;
        return result;
    }
    const std::string_view header = configLines.front();
    const auto old = std::find(settingsLines.begin(), settingsLines.end(), header);
    const std::size_t start = std::size_t(old - settingsLines.begin());
    const std::size_t resume =
        old == settingsLines.end() ? start : sectionResume(settingsLines, start, header);
    result.replaced = old != settingsLines.end();
    result.sectline = int(start + (settingsLines.size() - resume)) + 1;
    if (result.sectline > maxLineNumber) {
        result.outcome = Result::Outcome::TooManyLines;
        return result;
    }
    result.lines.reserve(std::size_t(result.sectline - 1) + configLines.size());
    result.lines.insert(result.lines.end(), settingsLines.begin(),
                        settingsLines.begin() + std::ptrdiff_t(start));
    result.lines.insert(result.lines.end(), settingsLines.begin() + std::ptrdiff_t(resume),
                        settingsLines.end());
    result.lines.insert(result.lines.end(), configLines.begin(), configLines.end());
    return result;
}

} // namespace

Lines exportSection(const Lines &settingsLines, std::string_view gameCode)
{
    return exportFrom(settingsLines, gameCode);
}

LineViews exportSection(const LineViews &settingsLines, std::string_view gameCode)
{
    return exportFrom(settingsLines, gameCode);
}

ImportResult importSection(const Lines &settingsLines, const Lines &configLines)
{
    return importInto(settingsLines, configLines);
}

ImportViews importSection(const LineViews &settingsLines, const LineViews &configLines)
{
    return importInto(settingsLines, configLines);
}

} // namespace tamsel
