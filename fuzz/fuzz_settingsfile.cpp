// Save, Export and Import on a settings file, a game code, a window state and a config file.
//
// On any file, with any window state the lookup lets a user reach: a save shows what the
// window showed when looked up again, keeps every line outside the game's copies byte for
// byte, keeps the first copy's setting lines the window does not show, and a second save
// changes nothing; export copies the first copy; import keeps every line outside the copies
// under the config file's header and appends the config file, or refuses it; a save of two games
// at once takes both games' copies out and appends each game's section as a save of it would.
//
// On a file in the program's own layout (CR LF lines, each section a header and the setting
// lines of that layout, one per game, codes that differ in more than letter case), the lookup,
// a save, an export and the import of an exported config agree with the layout's plain rules,
// which compare whole lines and characters 2 to 5: but for the keys' spelling, a size never
// chosen (a save writes no line for it) and a section without a save-type line (the plain
// lookup reads the next line in its place).
//
// Input: a flags byte, a state byte, a 4-byte game code, the config file's 16-bit length and
// bytes, then the settings file's bytes (or, in the own layout, two bytes a section). Built with
// FUZZ_AT_LINE_LIMIT, 32760 to 32775 comment lines go in front.
#include "check.h"
#include "linelists.h"
#include "reference.h"

#include "settingsfile/exchange.h"
#include "settingsfile/format.h"
#include "settingsfile/lines.h"
#include "settingsfile/lookup.h"
#include "settingsfile/save.h"
#include "settingsfile/sections.h"

#include <algorithm>

using namespace tamsel;

namespace {

GameSettings stateFrom(std::uint8_t b)
{
    GameSettings s;
    s.realTimeClock = b & 1;
    s.flashSize = FlashSize((b >> 1) % 3);
    s.saveType = SaveType(int((b >> 3) % 6) - 1);
    return s;
}

// A user can change every control but cannot clear a frame: it shows no option only where the
// lookup gave none (or the game was not found, and the window shows what it showed before).
GameSettings reachable(GameSettings s, const LookupResult &lookup)
{
    if (!lookup.hasSection())
        return s;
    if (s.flashSize == FlashSize::None)
        s.flashSize = lookup.settings.flashSize;
    if (s.saveType == SaveType::None)
        s.saveType = lookup.settings.saveType;
    return s;
}

bool shownKey(const std::string &key)
{
    return key == "rtcenabled" || key == "flashsize" || key == "savetype";
}

// The section a save appends: the composed lines, then the setting lines kept of the copies.
std::string expectedSection(const std::vector<reference::Line> &ls,
                            const std::vector<reference::Copy> &cs, std::string_view code,
                            const GameSettings &shown, std::string_view ending)
{
    std::string expected;
    for (const std::string &line : composeSection(code, shown))
        expected += line + std::string(ending);
    const bool shownCopy = reference::firstShown(cs);
    for (std::size_t c = 0; c < cs.size(); ++c) {
        for (std::size_t i = cs[c].first + 1; i < cs[c].end; ++i) {
            const auto s = reference::setting(ls[i].text);
            if (!s)
                continue;
            const auto keeps = [&](const std::string &key) {
                const bool unselected =
                    c == 0 && shownCopy
                    && ((key == "flashsize" && shown.flashSize == FlashSize::None)
                        || (key == "savetype" && shown.saveType == SaveType::None));
                return !shownKey(key) || unselected;
            };
            // Some builds end a key at a blank too: the line's first word counts as well.
            std::string_view word = ls[i].text;
            while (!word.empty() && (reference::blank(word.front()) || word.front() == '='))
                word.remove_prefix(1);
            std::size_t wordEnd = 0;
            while (wordEnd < word.size() && !reference::blank(word[wordEnd])
                   && word[wordEnd] != '=')
                ++wordEnd;
            if (!keeps(s->key) || !keeps(reference::lower(word.substr(0, wordEnd))))
                continue;
            expected += ls[i].whole;
            if (ls[i].whole.size() == ls[i].text.size())
                expected += ending;
        }
    }
    return expected;
}

void checkSave(std::string_view file, std::string_view code, const GameSettings &shown)
{
    const auto ls = reference::lines(file);
    const auto cs = reference::copies(ls, code);
    const std::string_view ending = reference::composedEnding(ls, cs);
    const std::string kept = reference::outside(ls, cs, ending);
    const SaveResult result = saveSection(file, code, shown);
    FUZZ_CHECK(result.replaced == !cs.empty());
    // The section a save appends, built alone, is the end of the file the save builds.
    const std::optional<AppendedSection> alone =
        sectionSaveAppends(file, countLines(file), code, shown, findSectionCopies(file, code));
    FUZZ_CHECK(alone.has_value() == (result.outcome == SaveResult::Outcome::Written));
    if (alone) {
        FUZZ_CHECK(std::string_view(result.bytes).substr(result.sectionBegin) == alone->bytes);
        FUZZ_CHECK(alone->linesBefore + 1 == std::size_t(result.sectionLine));
    }
    if (countLines(kept) >= std::size_t(maxLineNumber)) {
        FUZZ_CHECK(result.outcome == SaveResult::Outcome::TooManyLines);
        FUZZ_CHECK(result.bytes.empty());
        return;
    }
    FUZZ_CHECK(result.outcome == SaveResult::Outcome::Written);
    FUZZ_CHECK(result.sectionLine == int(countLines(kept)) + 1);

    // Every line outside the copies, then the game's section.
    FUZZ_CHECK(result.bytes == kept + expectedSection(ls, cs, code, shown, ending));

    const bool wellFormed = code.find_first_of("\r\n") == std::string_view::npos
                            && reference::trim(code).size() == code.size();
    if (!wellFormed)
        return; // no line can be the header of such a code
    const LookupResult back = lookupSection(result.bytes, code);
    FUZZ_CHECK(back.hasSection());
    FUZZ_CHECK(back.line == result.sectionLine);
    FUZZ_CHECK(back.settings == shown);
    const SaveResult again = saveSection(result.bytes, code, shown);
    FUZZ_CHECK(again.outcome == SaveResult::Outcome::Written);
    FUZZ_CHECK(again.bytes == result.bytes);
    FUZZ_CHECK(again.sectionLine == result.sectionLine);
}

// Two games in one save: every copy of both taken out, the composed lines ending as the first
// line outside all of them does, then each game's section in turn.
void checkSaveTwo(std::string_view file, const SectionWrite &first, const SectionWrite &second)
{
    const SectionWrite writes[] = {first, second};
    const SectionsSaveResult result = saveSections(file, writes);
    if (reference::lower(first.gameCode) == reference::lower(second.gameCode)) {
        // Written once, as the later write says.
        const SaveResult single = saveSection(file, second.gameCode, second.settings);
        FUZZ_CHECK(result.bytes == single.bytes);
        return;
    }
    const auto ls = reference::lines(file);
    const auto firstCopies = reference::copies(ls, first.gameCode);
    const auto secondCopies = reference::copies(ls, second.gameCode);
    auto all = firstCopies;
    all.insert(all.end(), secondCopies.begin(), secondCopies.end());
    std::sort(all.begin(), all.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    const std::string_view ending = reference::composedEnding(ls, all);
    std::string expected = reference::outside(ls, all, ending);
    const std::size_t before = countLines(expected);
    expected += expectedSection(ls, firstCopies, first.gameCode, first.settings, ending);
    const std::size_t between = countLines(expected);
    if (before >= std::size_t(maxLineNumber) || between >= std::size_t(maxLineNumber)) {
        FUZZ_CHECK(result.outcome == SaveResult::Outcome::TooManyLines);
        FUZZ_CHECK(result.bytes.empty());
        return;
    }
    expected += expectedSection(ls, secondCopies, second.gameCode, second.settings, ending);
    FUZZ_CHECK(result.outcome == SaveResult::Outcome::Written);
    FUZZ_CHECK(result.bytes == expected);
    FUZZ_CHECK(result.sections.size() == 2);
    FUZZ_CHECK(result.sections[0].sectionLine == int(before) + 1);
    FUZZ_CHECK(result.sections[1].sectionLine == int(between) + 1);
    FUZZ_CHECK(result.sections[0].replaced == !firstCopies.empty());
    FUZZ_CHECK(result.sections[1].replaced == !secondCopies.empty());
}

void checkExport(std::string_view file, std::string_view code)
{
    const auto ls = reference::lines(file);
    const auto cs = reference::copies(ls, code);
    std::string expected;
    if (reference::firstShown(cs)) {
        for (std::size_t i = cs.front().first; i < cs.front().end; ++i)
            expected += ls[i].whole;
    }
    FUZZ_CHECK(exportSection(file, code) == expected);
}

void checkImport(std::string_view file, std::string_view config)
{
    const ImportResult result = importSection(file, config);
    if (config.empty()) {
        FUZZ_CHECK(result.outcome == ImportResult::Outcome::EmptyConfig);
        return;
    }
    const auto header = reference::headerCode(reference::lines(config).front().text);
    if (!header) {
        FUZZ_CHECK(result.outcome == ImportResult::Outcome::NotAHeader);
        FUZZ_CHECK(result.bytes.empty());
        return;
    }
    const auto ls = reference::lines(file);
    const auto cs = reference::copies(ls, *header);
    const std::string kept = reference::outside(ls, cs, reference::composedEnding(ls, cs));
    if (countLines(kept) >= std::size_t(maxLineNumber)) {
        FUZZ_CHECK(result.outcome == ImportResult::Outcome::TooManyLines);
        FUZZ_CHECK(result.bytes.empty());
        return;
    }
    FUZZ_CHECK(result.outcome == ImportResult::Outcome::Written);
    FUZZ_CHECK(result.replaced == !cs.empty());
    FUZZ_CHECK(result.sectionLine == int(countLines(kept)) + 1);
    FUZZ_CHECK(result.bytes == kept + std::string(config));
}

// ---- the own layout's plain rules, over lines ---------------------------------------------

struct PlainLookup {
    bool found = false;
    std::size_t line = 0; // index of the matched line
    GameSettings settings;
};

PlainLookup plainLookup(const Lines &lines, std::string_view code)
{
    PlainLookup r;
    const std::size_t limit = std::min<std::size_t>(lines.size(), maxLineNumber);
    for (std::size_t i = 0; i < limit; ++i) {
        if (fuzzing::charactersTwoToFive(lines[i]) != code)
            continue;
        if (lines.size() - i < 4)
            return r;
        r.found = true;
        r.line = i;
        r.settings.realTimeClock = lines[i + 1] == "RTCenabled=1";
        r.settings.flashSize = lines[i + 2] == "flashSize=65536" ? FlashSize::K64 : FlashSize::K128;
        r.settings.saveType = SaveType::EepromSensor;
        for (int t = 0; t <= 3; ++t) {
            if (lines[i + 3] == "savetype=" + std::to_string(t))
                r.settings.saveType = SaveType(t);
        }
        return r;
    }
    return r;
}

// What a plain save keeps: the lines before the section and those from the first later line
// that begins with "[" and is not exactly the header.
Lines plainSaveKept(const Lines &lines, std::string_view code, const PlainLookup &lookup)
{
    if (!lookup.found)
        return lines;
    const std::string header = sectionHeader(code);
    std::size_t stop = lookup.line;
    while (stop < lines.size()
           && !(fuzzing::startsWithBracket(lines[stop]) && lines[stop] != header))
        ++stop;
    Lines kept(lines.begin(), lines.begin() + std::ptrdiff_t(lookup.line));
    kept.insert(kept.end(), lines.begin() + std::ptrdiff_t(stop), lines.end());
    return kept;
}

Lines plainExport(const Lines &lines, std::string_view code)
{
    const std::string header = sectionHeader(code);
    auto it = std::find(lines.begin(), lines.end(), header);
    if (it == lines.end())
        return {};
    Lines config{*it};
    for (++it; it != lines.end(); ++it) {
        if (fuzzing::startsWithBracket(*it) && fuzzing::charactersTwoToFive(*it) != code)
            break;
        config.push_back(*it);
    }
    return config;
}

Lines plainImport(const Lines &lines, const Lines &config)
{
    const std::string &header = config.front();
    auto found = std::find(lines.begin(), lines.end(), header);
    Lines result(lines.begin(), found);
    if (found != lines.end()) {
        auto resume = found + 1;
        while (resume != lines.end() && !(fuzzing::startsWithBracket(*resume) && *resume != header))
            ++resume;
        result.insert(result.end(), resume, lines.end());
    }
    result.insert(result.end(), config.begin(), config.end());
    return result;
}

// A game code of capitals and digits from one byte: never the characters 2 to 5 of a setting
// line, and two codes never differ in letter case alone.
std::string codeFor(std::uint8_t b)
{
    static constexpr char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ0123456789";
    std::string code = "A";
    for (int i = 0, n = b; i < 3; ++i, n /= 34)
        code += alphabet[n % 34];
    return code;
}

void checkOwnLayout(std::string_view prefix, std::string_view description, std::uint8_t flags,
                    std::uint8_t state)
{
    // Two bytes a section: its code and its settings, in the own layout.
    Lines lines = splitLines(prefix);
    std::vector<std::string> codes;
    struct Written {
        std::string code;
        bool typeLine;
    };
    std::vector<Written> sections;
    for (std::size_t i = 0; i + 1 < description.size(); i += 2) {
        const std::string code = codeFor(std::uint8_t(description[i]));
        if (std::find(codes.begin(), codes.end(), code) != codes.end())
            continue;
        codes.push_back(code);
        const GameSettings s = stateFrom(std::uint8_t(description[i + 1]));
        lines.push_back(sectionHeader(code));
        lines.push_back(s.realTimeClock ? "RTCenabled=1" : "RTCenabled=0");
        lines.push_back(s.flashSize == FlashSize::K64 ? "flashSize=65536" : "flashsize=131072");
        if (s.saveType != SaveType::None)
            lines.push_back("savetype=" + std::to_string(int(s.saveType)));
        sections.push_back({code, s.saveType != SaveType::None});
    }
    const std::string file = joinLines(lines);
    // The game: one of the file's, or one it does not have.
    const std::string code = sections.empty() || flags & 2 ? codeFor(std::uint8_t(state ^ flags))
                                                           : sections[state % sections.size()].code;
    const auto written = std::find_if(sections.begin(), sections.end(),
                                      [&](const Written &w) { return w.code == code; });
    // A section without a save-type line is where the plain rules misread what was saved.
    if (written != sections.end() && !written->typeLine)
        return;

    const LookupResult lookup = lookupSection(file, code);
    const PlainLookup plain = plainLookup(lines, code);
    FUZZ_CHECK(lookup.hasSection() == plain.found);
    // A section past the line limit is never found, and a plain save adds a second one.
    if (written != sections.end() && !plain.found)
        return;
    if (plain.found) {
        FUZZ_CHECK(lookup.line == int(plain.line) + 1);
        FUZZ_CHECK(lookup.settings == plain.settings);
    }

    const GameSettings shown = reachable(stateFrom(state), lookup);
    const SaveResult saved = saveSection(file, code, shown);
    const Lines kept = plainSaveKept(lines, code, plain);
    if (kept.size() >= std::size_t(maxLineNumber)) {
        FUZZ_CHECK(saved.outcome == SaveResult::Outcome::TooManyLines);
    } else {
        FUZZ_CHECK(saved.outcome == SaveResult::Outcome::Written);
        FUZZ_CHECK(saved.sectionLine == int(kept.size()) + 1);
        // The section's lines with the keys as the emulator spells them; a size never chosen
        // writes no line.
        FUZZ_CHECK(saved.bytes == joinLines(kept) + joinLines(composeSection(code, shown)));
    }

    const Lines exported = plainExport(lines, code);
    const std::string_view config = exportSection(file, code);
    FUZZ_CHECK(config == joinLines(exported));
    if (!exported.empty()) {
        const Lines imported = plainImport(lines, exported);
        const ImportResult back = importSection(file, config);
        if (imported.size() - exported.size() >= std::size_t(maxLineNumber)) {
            FUZZ_CHECK(back.outcome == ImportResult::Outcome::TooManyLines);
        } else {
            FUZZ_CHECK(back.outcome == ImportResult::Outcome::Written);
            FUZZ_CHECK(back.bytes == joinLines(imported));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzing::Input in(data, size);
    const std::uint8_t flags = in.byte();
    const std::uint8_t state = in.byte();
    const std::string code(in.take(4));
    const std::size_t configLength = in.word();
    const std::string config(in.take(configLength));
    std::string prefix;
    if (fuzzing::atLineLimit) {
        for (int i = 0; i < 32760 + (flags >> 4); ++i)
            prefix += "#\r\n";
    }

    if (flags & 1) {
        checkOwnLayout(prefix, in.rest(), flags, state);
        return 0;
    }
    const std::string file = prefix + std::string(in.rest());
    const LookupResult lookup = lookupSection(file, code);
    checkSave(file, code, reachable(stateFrom(state), lookup));
    // A second game from the config file's first bytes, in the same save.
    const std::string other = config.substr(0, 4);
    checkSaveTwo(file, {code, reachable(stateFrom(state), lookup)},
                 {other, reachable(stateFrom(flags), lookupSection(file, other))});
    checkExport(file, code);
    checkImport(file, config);
    // An exported section imported again comes back as it was, last.
    const std::string_view exported = exportSection(file, code);
    if (!exported.empty())
        checkImport(file, exported);
    return 0;
}
