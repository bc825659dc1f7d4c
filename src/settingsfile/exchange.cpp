#include "exchange.h"

#include "format.h"
#include "lines.h"
#include "sectionremoval.h"
#include "sections.h"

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

std::string_view exportSection(std::string_view settingsBytes, std::string_view gameCode)
{
    const SectionCopies found = findSectionCopies(settingsBytes, gameCode);
    if (!found.firstShown)
        return {};
    const SectionCopy &copy = found.copies.front();
    return settingsBytes.substr(copy.begin, copy.end - copy.begin);
}

ByteImportResult importSection(std::string_view settingsBytes, std::string_view configBytes)
{
    ByteImportResult result;
    if (configBytes.empty()) {
        result.outcome = ByteImportResult::Outcome::EmptyConfig;
        return result;
    }
    LineCursor cursor(configBytes);
    std::string_view first;
    cursor.next(first);
    const std::optional<std::string_view> code = headerCode(first);
    if (!code) {
        result.outcome = ByteImportResult::Outcome::NotAHeader;
        return result;
    }
    const SectionCopies found = findSectionCopies(settingsBytes, *code);
    result.replaced = !found.copies.empty();
    result.bytes.reserve(settingsBytes.size() + configBytes.size() + 2);
    appendOutsideCopies(result.bytes, settingsBytes, found);
    const std::size_t before = countLines(result.bytes);
    if (before >= std::size_t(maxLineNumber)) {
        result.outcome = ByteImportResult::Outcome::TooManyLines;
        result.bytes.clear();
        return result;
    }
    result.sectline = int(before) + 1;
    result.bytes += configBytes;
    return result;
}

} // namespace tamsel
