// Export and Import on any settings file and any config file.
//
// Input: a 4-byte game code, the config file's 16-bit length, the config file's bytes, then
// the settings file's bytes.
#include "check.h"

#include "settingsfile/exchange.h"
#include "settingsfile/format.h"
#include "settingsfile/lines.h"

#include <algorithm>

using namespace tamsel;

namespace {

// First index at or after `from` that begins with "[" and is not `header`.
std::size_t nextOtherHeader(const Lines &lines, std::size_t from, std::string_view header)
{
    while (from < lines.size()
           && !(fuzzing::startsWithBracket(lines[from]) && lines[from] != header))
        ++from;
    return from;
}

// Returns the exported run [first, end) or nothing.
void checkExport(const Lines &lines, std::string_view code, std::size_t &first, std::size_t &end)
{
    const std::string header = sectionHeader(code);
    const Lines config = exportSection(lines, code);
    first = std::size_t(std::find(lines.begin(), lines.end(), header) - lines.begin());
    if (first == lines.size()) {
        FUZZ_CHECK(config.empty());
        end = first;
        return;
    }
    end = first + 1;
    while (end < lines.size()
           && !(fuzzing::startsWithBracket(lines[end])
                && fuzzing::charactersTwoToFive(lines[end]) != code))
        ++end;
    FUZZ_CHECK(
        config
        == Lines(lines.begin() + std::ptrdiff_t(first), lines.begin() + std::ptrdiff_t(end)));
}

void checkImport(const Lines &lines, const Lines &config)
{
    const ImportResult result = importSection(lines, config);
    if (config.empty()) {
        FUZZ_CHECK(result.outcome == ImportResult::Outcome::EmptyConfig);
        FUZZ_CHECK(result.lines.empty());
        return;
    }
    const std::string &header = config.front();
    const std::size_t old =
        std::size_t(std::find(lines.begin(), lines.end(), header) - lines.begin());
    Lines kept;
    if (old == lines.size()) {
        FUZZ_CHECK(!result.replaced);
        kept = lines;
    } else {
        FUZZ_CHECK(result.replaced);
        const std::size_t resume = nextOtherHeader(lines, old, header);
        kept.assign(lines.begin(), lines.begin() + std::ptrdiff_t(old));
        kept.insert(kept.end(), lines.begin() + std::ptrdiff_t(resume), lines.end());
    }
    if (kept.size() + 1 > std::size_t(maxLineNumber)) {
        // Nothing to write (the line number then means nothing).
        FUZZ_CHECK(result.outcome == ImportResult::Outcome::TooManyLines);
        FUZZ_CHECK(result.lines.empty());
        return;
    }
    FUZZ_CHECK(result.outcome == ImportResult::Outcome::Written);
    FUZZ_CHECK(result.sectline == int(kept.size()) + 1);
    kept.insert(kept.end(), config.begin(), config.end());
    FUZZ_CHECK(result.lines == kept);
    // Written and read back, the file holds exactly those lines.
    FUZZ_CHECK(splitLines(joinLines(result.lines)) == result.lines);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzing::Input in(data, size);
    const std::string code(in.take(4));
    const std::size_t configLength = in.word();
    const std::string configBytes(in.take(configLength));
    const Lines lines = splitLines(in.rest());
    const Lines config = splitLines(configBytes);

    std::size_t first = 0, end = 0;
    checkExport(lines, code, first, end);
    checkImport(lines, config);

    // The forms over views into the bytes give the same lines.
    const LineViews lineViews = splitLineViews(in.rest());
    const LineViews configViews = splitLineViews(configBytes);
    const LineViews exportedViews = exportSection(lineViews, code);
    FUZZ_CHECK(Lines(exportedViews.begin(), exportedViews.end()) == exportSection(lines, code));
    const ImportViews importedViews = importSection(lineViews, configViews);
    const ImportResult imported = importSection(lines, config);
    FUZZ_CHECK(int(importedViews.outcome) == int(imported.outcome));
    FUZZ_CHECK(imported.outcome != ImportResult::Outcome::Written
               || importedViews.sectline == imported.sectline);
    FUZZ_CHECK(importedViews.replaced == imported.replaced);
    FUZZ_CHECK(Lines(importedViews.lines.begin(), importedViews.lines.end()) == imported.lines);
    FUZZ_CHECK(joinLines(importedViews.lines) == joinLines(imported.lines));

    // An exported section imported again: every line the import takes out comes back in the
    // config file's lines, so none is lost.
    const Lines exported = exportSection(lines, code);
    checkImport(lines, exported);
    if (!exported.empty()) {
        const std::size_t resume = nextOtherHeader(lines, first, exported.front());
        FUZZ_CHECK(resume <= end);
        const ImportResult back = importSection(lines, exported);
        if (back.outcome == ImportResult::Outcome::Written) {
            FUZZ_CHECK(back.lines.size() == lines.size() + (end - resume));
            FUZZ_CHECK(std::equal(exported.begin(), exported.end(),
                                  back.lines.end() - std::ptrdiff_t(exported.size())));
        }
    }
    return 0;
}
