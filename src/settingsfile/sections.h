#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tamsel {

// A line whose first character other than a blank is "[" starts a section, whatever it names.
bool startsSection(std::string_view line);

// The code a header line names: what stands between its "[" (blanks before it aside) and the
// first "]" after it, whatever follows ("[AXVE] ; Ruby", "[AXVE] # Ruby"). Nothing for a line
// that is not a header.
std::optional<std::string_view> headerCode(std::string_view line);

// A UTF-8 byte order mark, which a file may begin with before its first line.
inline constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// The line of `bytes` from `begin` to `end`, less a byte order mark before it where it is the
// file's first line: the header a reader that passes over the mark sees.
std::string_view lineAfterMark(std::string_view bytes, std::size_t begin, std::size_t end);

// Where the "]" after `code` ends, when the line (blanks before it aside) starts with "[", the
// code and "]": a header of the code whatever follows, also where the code holds a "]" itself.
// `exactCase`: letter case counts.
std::optional<std::size_t> headerOfCodeEnd(std::string_view line, std::string_view code,
                                           bool exactCase = false);

// A header of `code`, letter case aside.
bool isHeaderOf(std::string_view line, std::string_view code);

// One copy of a game's section: its header line and the lines after it up to the next line
// that starts a section, less the blank and comment lines at its end (they introduce what
// follows and stay where they are). Byte offsets into the file.
struct SectionCopy {
    std::size_t begin = 0;     // the header line's first byte
    std::size_t bodyBegin = 0; // the first byte after the header line's ending
    std::size_t end = 0;   // after the ending of its last line that is neither blank nor a comment
    std::size_t lines = 0; // from the header to that line
};

struct SectionCopies {
    std::vector<SectionCopy> copies; // in file order
    // The first copy's header stands within the line limit: that copy is the one the window
    // shows, and every other copy is a later one.
    bool firstShown = false;
    int firstLine = 0; // that header's line number, from 1, when shown
};

SectionCopies findSectionCopies(std::string_view bytes, std::string_view code);

// A line that may head a copy of the game's section by any reading of the file: "[", the code
// letter case aside and "]" at its start, blanks before it aside, and on the first line a byte
// order mark before them. Byte offsets (`begin` before the mark); `end` is where its ending
// starts.
struct HeaderCandidate {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Every such line, in file order, found by a search for "[" rather than a walk line by line.
std::vector<HeaderCandidate> findHeaderCandidates(std::string_view bytes, std::string_view code);

// The copies among those lines that head one by the program's own reading.
SectionCopies copiesOf(std::string_view bytes, std::string_view code,
                       std::span<const HeaderCandidate> candidates);

// Where the first line from `from` on (a line start, or where a line's ending starts) that
// starts a section starts; the end of the bytes when none does.
std::size_t nextSectionStart(std::string_view bytes, std::size_t from);

// A set of game codes, letter case aside, so that each header found while the file is searched
// is looked up once rather than compared with every code.
class CodeIndex {
public:
    explicit CodeIndex(std::span<const std::string_view> codes);
    // The first of the codes that equals `code` (letter case aside), or none.
    std::optional<std::size_t> find(std::string_view code) const;
    // The first of the codes that equals codes[i].
    std::size_t first(std::size_t i) const { return m_first[i]; }
    std::size_t size() const { return m_codes.size(); }

private:
    // A code of four to eight bytes is known by its word and its length; any other by its
    // hash, marked by the top bit, and its bytes.
    struct Slot {
        std::uint64_t word = 0;
        std::uint32_t sizeOrHash = 0;
        std::uint32_t entry = 0; // 1 + a code's index; 0 for none
    };
    std::span<const std::string_view> m_codes;
    std::vector<std::size_t> m_first;
    std::vector<Slot> m_slots;
    int m_shift = 0; // a hash's top bits choose its slot
    std::optional<std::size_t> findShort(std::uint64_t word, std::uint32_t size) const;
    std::optional<std::size_t> findLong(std::uint32_t hash, std::string_view code) const;
};

// A copy of the section of one of an index's codes.
struct IndexedCopy {
    std::size_t code = 0; // as CodeIndex::find gives it
    SectionCopy copy;
    bool firstShown = false; // the code's first copy, its header within the line limit
};

struct IndexedCopies {
    std::vector<IndexedCopy> copies; // in file order
    std::size_t lines = 0;           // in the whole file
    std::size_t linesInCopies = 0;
};

// Every copy of the sections of the index's codes, found in one pass that counts the lines too.
IndexedCopies findSectionCopies(std::string_view bytes, const CodeIndex &codes);

} // namespace tamsel
