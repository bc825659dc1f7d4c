/*
 * Moves one game's section between the settings file and a config file. Export returns a view into
 * the settings bytes, so those must outlive it. Import takes the game code from the config file's
 * first line, drops the copies under that code and appends the config bytes unchanged.
 */
#include "exchange.h"

#include "lines.h"
#include "save.h"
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

ImportResult importSection(std::string_view settingsBytes, std::string_view configBytes,
                           std::string buffer)
{
    ImportResult result;
    result.bytes = std::move(buffer);
    result.bytes.clear();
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
    const KeptBytes kept =
        keepOutsideCopies(result.bytes, settingsBytes, found, configBytes.size() + 2);
    // The imported header takes the line after the kept ones: 32766 kept lines put it on 32767,
    // the last one allowed, while 32767 would push it past the limit.
    if (kept.lines >= std::size_t(maxLineNumber)) {
        result.outcome = ImportResult::Outcome::TooManyLines;
        result.bytes.clear();
        return result;
    }
    result.sectionLine = int(kept.lines) + 1;
    result.code = *code;
    result.bytes += configBytes;
    return result;
}

} // namespace tamsel
