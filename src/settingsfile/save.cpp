#include "save.h"

#include "lines.h"
#include "sectionremoval.h"
#include "sections.h"
#include "settingline.h"

namespace tamsel {

namespace {

// Whether a setting line of a copy goes into the new section.
bool kept(SettingKey k, bool firstCopy, const GameSettings &shown)
{
    if (!shownByWindow(k))
        return true;
    if (!firstCopy)
        return false; // a later copy's clock, size and type were never shown
    return (k == SettingKey::FlashSize && shown.flashSize == FlashSize::None)
           || (k == SettingKey::SaveType && shown.saveType == SaveType::None);
}

} // namespace

SaveResult saveSection(std::string_view fileBytes, std::string_view gameCode,
                       const GameSettings &shown, std::string buffer)
{
    SaveResult result;
    result.bytes = std::move(buffer);
    result.bytes.clear();
    result.bytes.reserve(fileBytes.size() + gameCode.size() + 64);

    const SectionCopies found = findSectionCopies(fileBytes, gameCode);
    result.replaced = !found.copies.empty();
    const std::string_view ending = appendOutsideCopies(result.bytes, fileBytes, found);
    const std::size_t before = countLines(result.bytes);
    if (before >= std::size_t(maxLineNumber)) {
        result.outcome = SaveResult::Outcome::TooManyLines;
        result.bytes.clear();
        return result;
    }
    result.sectline = int(before) + 1;
    result.sectionBegin = result.bytes.size();

    for (const std::string &line : composeSection(gameCode, shown)) {
        result.bytes += line;
        result.bytes += ending;
    }
    for (std::size_t i = 0; i < found.copies.size(); ++i) {
        const SectionCopy &copy = found.copies[i];
        const bool firstCopy = i == 0 && found.firstShown;
        LineCursor cursor(fileBytes.substr(copy.bodyBegin, copy.end - copy.bodyBegin));
        std::string_view line;
        for (const char *at = cursor.position(); cursor.next(line); at = cursor.position()) {
            const std::optional<SettingLine> setting = readSettingLine(line);
            if (!setting || !kept(settingKey(setting->key), firstCopy, shown))
                continue;
            const std::string_view whole(at, std::size_t(cursor.position() - at));
            result.bytes += whole;
            if (whole.size() == line.size())
                result.bytes += ending; // the file's unended last line
        }
    }
    return result;
}

} // namespace tamsel
