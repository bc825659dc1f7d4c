#include "save.h"

#include "lines.h"
#include "sectionremoval.h"
#include "sections.h"
#include "settingline.h"

#include <array>
#include <optional>
#include <utility>

namespace tamsel {

namespace {

// The line's first run of bytes other than blank, tab and "=": the key where a blank also
// separates key and value ("flashSize 131072=x" is flashSize to some builds).
std::string_view firstWord(std::string_view line)
{
    std::size_t begin = 0;
    while (begin < line.size() && (isBlank(line[begin]) || line[begin] == '='))
        ++begin;
    std::size_t end = begin;
    while (end < line.size() && !isBlank(line[end]) && line[end] != '=')
        ++end;
    return line.substr(begin, end - begin);
}

// Whether a setting line of a copy goes into the new section.
bool kept(SettingKey k, bool firstCopy, const GameSettings &shown)
{
    if (!shownByWindow(k))
        return true;
    if (!firstCopy)
        return false; // the window never showed a later copy's clock, size and type
    return (k == SettingKey::FlashSize && shown.flashSize == FlashSize::None)
           || (k == SettingKey::SaveType && shown.saveType == SaveType::None);
}

// One game's old copies, in file order, and whether the first is the one the window shows.
struct OldCopies {
    std::span<const SectionCopy> copies;
    bool firstShown = false;
};

// The setting lines, with their endings, that a save composes for each combination of
// settings. They are the same for every game, so each combination is composed only once.
class ComposedSettings {
public:
    explicit ComposedSettings(std::string_view ending) : m_ending(ending) {}

    struct Lines {
        std::string text;
        std::size_t count = 0;
    };

    const Lines &linesFor(std::string_view gameCode, const GameSettings &settings)
    {
        const std::size_t key = (settings.realTimeClock ? 21 : 0)
                                + std::size_t(settings.flashSize) * 7
                                + std::size_t(int(settings.saveType) + 1);
        if (!m_known[key]) {
            // composeSection gives the header first, then the setting lines.
            const tamsel::Lines section = composeSection(gameCode, settings);
            for (std::size_t i = 1; i < section.size(); ++i) {
                m_lines[key].text += section[i];
                m_lines[key].text += m_ending;
            }
            m_lines[key].count = section.size() - 1;
            m_known[key] = true;
        }
        return m_lines[key];
    }

private:
    std::string_view m_ending;
    std::array<Lines, 42> m_lines; // by clock, size and type
    std::array<bool, 42> m_known{};
};

// Appends one game's section: the composed lines, then the lines it keeps of its old copies.
// Returns the number of lines appended, as the file will read them back.
std::size_t appendSection(std::string &out, std::string_view fileBytes, const SectionWrite &write,
                          const OldCopies &old, std::string_view ending, ComposedSettings &composed)
{
    const std::size_t headerBegin = out.size();
    appendSectionHeader(out, write.gameCode);
    out += ending;
    // A code may hold a line break.
    std::size_t lines = write.gameCode.find_first_of("\r\n") == std::string_view::npos
                            ? 1
                            : countLines(std::string_view(out).substr(headerBegin));
    const ComposedSettings::Lines &settings = composed.linesFor(write.gameCode, write.settings);
    out += settings.text;
    lines += settings.count;
    for (std::size_t i = 0; i < old.copies.size(); ++i) {
        const SectionCopy &copy = old.copies[i];
        const bool firstCopy = i == 0 && old.firstShown;
        LineCursor cursor(fileBytes.substr(copy.bodyBegin, copy.end - copy.bodyBegin));
        std::string_view line;
        for (const char *at = cursor.position(); cursor.next(line); at = cursor.position()) {
            // Only the key decides, so the value is not read.
            if (isBlankOrComment(line))
                continue;
            const std::size_t equals = line.find('=');
            if (equals == std::string_view::npos
                || !kept(settingKey(trimBlanks(line.substr(0, equals))), firstCopy, write.settings)
                || !kept(settingKey(firstWord(line)), firstCopy, write.settings))
                continue;
            const std::string_view whole(at, std::size_t(cursor.position() - at));
            out += whole;
            if (whole.size() == line.size())
                out += ending; // the file's unended last line
            ++lines;
        }
    }
    return lines;
}

// What is known of the file's lines before the new file is built, so that it need not be
// counted again.
struct KnownLines {
    // The whole file's lines and those of the copies.
    std::optional<std::pair<std::size_t, std::size_t>> file;
    // Otherwise the lines of its bytes before the first copy, which the new file starts with.
    std::size_t prefixBytes = 0;
    std::size_t prefixLines = 0;
};

// The number of lines in the new file, where `joined` pairs of endings became one as copies
// were taken out.
std::size_t linesOf(std::string_view out, const KnownLines &known, std::size_t joined)
{
    if (known.file)
        return known.file->first - known.file->second - joined;
    const std::string_view rest = out.substr(known.prefixBytes);
    std::size_t lines = known.prefixLines + countLines(rest);
    // A lone CR that ends the bytes before the first copy and the LF after that copy become
    // one ending in the new file, but each was counted on its own side.
    if (known.prefixBytes > 0 && !rest.empty() && out[known.prefixBytes - 1] == '\r'
        && rest.front() == '\n')
        --lines;
    return lines;
}

KeptBytes keepOutside(std::string &out, std::string_view fileBytes,
                      std::span<const SectionCopy> copies, const KnownLines &known,
                      std::size_t extra)
{
    out.clear();
    out.reserve(fileBytes.size() + extra);
    std::size_t joined = 0;
    const std::string_view ending =
        appendOutsideCopies(out, fileBytes, copies, LineBreaks::CrOrLf, &joined);
    return {ending, linesOf(out, known, joined)};
}

// When the game's first copy is the one the window shows, the search for its copies has
// already counted the lines before it.
KnownLines knownLines(const SectionCopies &found)
{
    KnownLines known;
    if (found.firstShown) {
        known.prefixBytes = found.copies.front().begin;
        known.prefixLines = std::size_t(found.firstLine - 1);
    }
    return known;
}

// Builds the new file in `out`: the bytes outside `allCopies` (in file order), then each game's
// section. `sectionLines` gets each header's line; false when one would pass the line limit.
bool build(std::string &out, std::string_view fileBytes, std::span<const SectionCopy> allCopies,
           std::span<const SectionWrite> writes, std::span<const OldCopies> old,
           std::span<int> sectionLines, std::size_t *firstBegin, const KnownLines &known)
{
    const KeptBytes kept = keepOutside(out, fileBytes, allCopies, known, writes.size() * 64);
    ComposedSettings composed(kept.ending);
    std::size_t lines = kept.lines;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        if (lines >= std::size_t(maxLineNumber)) {
            out.clear();
            return false;
        }
        sectionLines[i] = int(lines) + 1;
        if (i == 0 && firstBegin)
            *firstBegin = out.size(); // where the first section starts
        lines += appendSection(out, fileBytes, writes[i], old[i], kept.ending, composed);
    }
    return true;
}

} // namespace

KeptBytes keepOutsideCopies(std::string &out, std::string_view fileBytes,
                            const SectionCopies &found, std::size_t extra)
{
    return keepOutside(out, fileBytes, found.copies, knownLines(found), extra);
}

SaveResult saveSection(std::string_view fileBytes, std::string_view gameCode,
                       const GameSettings &shown, std::string buffer)
{
    return saveSection(fileBytes, gameCode, shown, findSectionCopies(fileBytes, gameCode),
                       std::move(buffer));
}

SaveResult saveSection(std::string_view fileBytes, std::string_view gameCode,
                       const GameSettings &shown, const SectionCopies &found, std::string buffer)
{
    SaveResult result;
    result.bytes = std::move(buffer);
    const SectionWrite write{gameCode, shown};
    const OldCopies old{found.copies, found.firstShown};
    result.replaced = !found.copies.empty();
    if (!build(result.bytes, fileBytes, found.copies, {&write, 1}, {&old, 1},
               {&result.sectionLine, 1}, &result.sectionBegin, knownLines(found))) {
        result.outcome = SaveResult::Outcome::TooManyLines;
        result.sectionLine = 0;
    }
    return result;
}

std::optional<AppendedSection> sectionSaveAppends(std::string_view fileBytes, std::size_t fileLines,
                                                  std::string_view gameCode,
                                                  const GameSettings &shown,
                                                  const SectionCopies &found, std::string buffer)
{
    const OutsideCopies outside = outsideCopies(fileBytes, found.copies);
    std::size_t inCopies = 0;
    for (const SectionCopy &copy : found.copies)
        inCopies += copy.lines;
    const std::size_t lines = fileLines - inCopies - outside.joinedEndings;
    if (lines >= std::size_t(maxLineNumber))
        return std::nullopt;
    const SectionWrite write{gameCode, shown};
    const OldCopies old{found.copies, found.firstShown};
    ComposedSettings composed(outside.ending);
    buffer.clear();
    appendSection(buffer, fileBytes, write, old, outside.ending, composed);
    return AppendedSection{std::move(buffer), lines};
}

SectionsSaveResult saveSections(std::string_view fileBytes, std::span<const SectionWrite> writes,
                                std::string buffer)
{
    SectionsSaveResult result;
    result.bytes = std::move(buffer);

    std::vector<std::string_view> codes(writes.size());
    for (std::size_t i = 0; i < writes.size(); ++i)
        codes[i] = writes[i].gameCode;
    const CodeIndex index(codes);
    // A game named again is written where, and as, its last write says.
    std::vector<std::size_t> last(writes.size());
    for (std::size_t i = 0; i < writes.size(); ++i)
        last[index.first(i)] = i;
    std::vector<SectionWrite> unique;
    unique.reserve(writes.size());
    std::vector<std::size_t> place(writes.size()); // a game's first write: its place in `unique`
    for (std::size_t i = 0; i < writes.size(); ++i) {
        if (last[index.first(i)] != i)
            continue;
        place[index.first(i)] = unique.size();
        unique.push_back(writes[i]);
    }

    // The copies in file order, and each game's among them, in one array.
    const IndexedCopies indexed = findSectionCopies(fileBytes, index);
    const std::vector<IndexedCopy> &found = indexed.copies;
    std::vector<SectionCopy> allCopies(found.size());
    std::vector<std::size_t> start(unique.size() + 1, 0);
    for (const IndexedCopy &copy : found)
        ++start[place[copy.code] + 1];
    for (std::size_t u = 0; u < unique.size(); ++u)
        start[u + 1] += start[u];
    std::vector<SectionCopy> byGame(found.size());
    std::vector<OldCopies> old(unique.size());
    {
        std::vector<std::size_t> filled(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < found.size(); ++i) {
            allCopies[i] = found[i].copy;
            const std::size_t u = place[found[i].code];
            byGame[filled[u]++] = found[i].copy;
            old[u].firstShown = old[u].firstShown || found[i].firstShown;
        }
    }
    for (std::size_t u = 0; u < unique.size(); ++u)
        old[u].copies =
            std::span<const SectionCopy>(byGame).subspan(start[u], start[u + 1] - start[u]);

    std::vector<int> sectionLines(unique.size());
    KnownLines known;
    known.file = std::pair(indexed.lines, indexed.linesInCopies);
    if (!build(result.bytes, fileBytes, allCopies, unique, old, sectionLines, nullptr, known)) {
        result.outcome = SaveResult::Outcome::TooManyLines;
        return result;
    }
    result.sections.resize(writes.size());
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const std::size_t u = place[index.first(i)];
        result.sections[i] = {sectionLines[u], !old[u].copies.empty()};
    }
    return result;
}

} // namespace tamsel
