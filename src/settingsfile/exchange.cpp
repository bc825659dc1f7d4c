#include "exchange.h"

#include "lines.h"
#include "sectionremoval.h"
#include "sections.h"

namespace tamsel {

std::string_view exportSection(std::string_view settingsBytes, std::string_view gameCode)
{
    const SectionCopies found = findSectionCopies(settingsBytes, gameCode);
    if (!found.firstShown)
        return {};
    const SectionCopy &copy = found.copies.front();
    return settingsBytes.substr(copy.begin, copy.end - copy.begin);
}

ImportResult importSection(std::string_view settingsBytes, std::string_view configBytes)
{
    ImportResult result;
    if (configBytes.empty()) {
        result.outcome = ImportResult::Outcome::EmptyConfig;
        return result;
    }
    LineCursor cursor(configBytes);
    std::string_view first;
    cursor.next(first);
    const std::optional<std::string_view> code = headerCode(first);
    if (!code) {
        result.outcome = ImportResult::Outcome::NotAHeader;
        return result;
    }
    const SectionCopies found = findSectionCopies(settingsBytes, *code);
    result.replaced = !found.copies.empty();
    result.bytes.reserve(settingsBytes.size() + configBytes.size() + 2);
    appendOutsideCopies(result.bytes, settingsBytes, found.copies);
    const std::size_t before = countLines(result.bytes);
    if (before >= std::size_t(maxLineNumber)) {
        result.outcome = ImportResult::Outcome::TooManyLines;
        result.bytes.clear();
        return result;
    }
    result.sectline = int(before) + 1;
    result.bytes += configBytes;
    return result;
}

} // namespace tamsel
