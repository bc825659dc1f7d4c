#include "save.h"

#include "lines.h"
#include "sectionremoval.h"
#include "sections.h"
#include "settingline.h"

#include <algorithm>
#include <unordered_map>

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

// Appends one game's section: the composed lines, then the lines it keeps of its old copies.
void appendSection(std::string &out, std::string_view fileBytes, const SectionWrite &write,
                   const SectionCopies &found, std::string_view ending)
{
    for (const std::string &line : composeSection(write.gameCode, write.settings)) {
        out += line;
        out += ending;
    }
    for (std::size_t i = 0; i < found.copies.size(); ++i) {
        const SectionCopy &copy = found.copies[i];
        const bool firstCopy = i == 0 && found.firstShown;
        LineCursor cursor(fileBytes.substr(copy.bodyBegin, copy.end - copy.bodyBegin));
        std::string_view line;
        for (const char *at = cursor.position(); cursor.next(line); at = cursor.position()) {
            const std::optional<SettingLine> setting = readSettingLine(line);
            if (!setting || !kept(settingKey(setting->key), firstCopy, write.settings))
                continue;
            const std::string_view whole(at, std::size_t(cursor.position() - at));
            out += whole;
            if (whole.size() == line.size())
                out += ending; // the file's unended last line
        }
    }
}

// Builds the new file in `out`: the bytes outside `allCopies` (in file order), then each game's
// section. `sectlines` gets each header's line; false when one would pass the line limit.
bool build(std::string &out, std::string_view fileBytes, std::span<const SectionCopy> allCopies,
           std::span<const SectionWrite> writes, std::span<const SectionCopies> found,
           std::span<int> sectlines, std::size_t *firstBegin)
{
    out.clear();
    out.reserve(fileBytes.size() + writes.size() * 64);
    const std::string_view ending = appendOutsideCopies(out, fileBytes, allCopies);
    std::size_t lines = countLines(out);
    for (std::size_t i = 0; i < writes.size(); ++i) {
        if (lines >= std::size_t(maxLineNumber)) {
            out.clear();
            return false;
        }
        sectlines[i] = int(lines) + 1;
        if (i == 0 && firstBegin)
            *firstBegin = out.size(); // where the first section starts
        const std::size_t start = out.size();
        appendSection(out, fileBytes, writes[i], found[i], ending);
        // Counted as the file will read back: a code may hold a line break.
        if (i + 1 < writes.size())
            lines += countLines(std::string_view(out).substr(start));
    }
    return true;
}

void toLowerCase(std::string &text)
{
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
}

} // namespace

SaveResult saveSection(std::string_view fileBytes, std::string_view gameCode,
                       const GameSettings &shown, std::string buffer)
{
    SaveResult result;
    result.bytes = std::move(buffer);
    const SectionWrite write{gameCode, shown};
    const SectionCopies found = findSectionCopies(fileBytes, gameCode);
    result.replaced = !found.copies.empty();
    if (!build(result.bytes, fileBytes, found.copies, {&write, 1}, {&found, 1},
               {&result.sectline, 1}, &result.sectionBegin)) {
        result.outcome = SaveResult::Outcome::TooManyLines;
        result.sectline = 0;
    }
    return result;
}

SectionsSaveResult saveSections(std::string_view fileBytes, std::span<const SectionWrite> writes,
                                std::string buffer)
{
    SectionsSaveResult result;
    result.bytes = std::move(buffer);

    // A game named again is written where its last write stands.
    std::unordered_map<std::string, std::size_t> lastWrite; // lower-case code: write
    std::vector<std::string> lowerCodes(writes.size());
    for (std::size_t i = 0; i < writes.size(); ++i) {
        lowerCodes[i].assign(writes[i].gameCode);
        toLowerCase(lowerCodes[i]);
        lastWrite[lowerCodes[i]] = i;
    }
    std::vector<SectionWrite> unique;
    std::vector<std::string_view> codes;
    std::vector<std::size_t> writtenAs(writes.size()); // write: its place in `unique`
    unique.reserve(lastWrite.size());
    codes.reserve(lastWrite.size());
    for (std::size_t i = 0; i < writes.size(); ++i) {
        if (lastWrite[lowerCodes[i]] != i)
            continue;
        lastWrite[lowerCodes[i]] = writes.size() + unique.size(); // unique's index, shifted
        unique.push_back(writes[i]);
        codes.push_back(writes[i].gameCode);
    }
    for (std::size_t i = 0; i < writes.size(); ++i)
        writtenAs[i] = lastWrite[lowerCodes[i]] - writes.size();

    const std::vector<SectionCopies> found = findSectionCopies(fileBytes, codes);
    std::vector<SectionCopy> allCopies;
    for (const SectionCopies &copies : found)
        allCopies.insert(allCopies.end(), copies.copies.begin(), copies.copies.end());
    std::sort(allCopies.begin(), allCopies.end(),
              [](const SectionCopy &a, const SectionCopy &b) { return a.begin < b.begin; });

    std::vector<int> sectlines(unique.size());
    if (!build(result.bytes, fileBytes, allCopies, unique, found, sectlines, nullptr)) {
        result.outcome = SaveResult::Outcome::TooManyLines;
        return result;
    }
    result.sections.resize(writes.size());
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const std::size_t u = writtenAs[i];
        result.sections[i] = {sectlines[u], !found[u].copies.empty()};
    }
    return result;
}

} // namespace tamsel
