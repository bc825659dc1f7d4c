#pragma once

// How each build of the emulator reads vba-over.ini, as rules, and the one reading that follows
// them. A build's row in the builds table names its rules; what the build then does with the
// values it read (which settings take effect, and when) is the table's business.

#include "sectionvalues.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace tamsel {

struct ReadingRules {
    enum class LetterCase {
        Counts, // compared byte for byte
        Aside,  // ASCII letters compared letter case aside
    };
    enum class Values {
        Decimal, // a decimal integer, a sign allowed, nothing else ("1x" and "" are no value)
        Atoi,    // as C's atoi: blanks, a sign and digits, the rest ignored ("1x" is 1,
                 // "0x20000" and "" are 0; past int's range as glibc's atoi)
    };
    enum class Copies {
        First,  // the first copy of the game's section counts
        Last,   // the last copy counts
        Merged, // the lines of every copy count, in file order
    };
    enum class KeyLine { First, Last }; // which line of a key counts, within what Copies gives

    // How a setting line is split into key and value.
    enum class KeyValue {
        Equals, // "key=value", the blanks around key and value aside; no "=", no setting
        Tokens, // the key is the first run of bytes other than blank, tab and "=" (those before
                // it passed over), ended by one of them; the value is what follows up to the
                // next tab or "=", tabs and "=" before it passed over, blanks kept, and a line
                // whose value is only blanks is passed over: so "flashSize 131072" is a setting,
                // and "flashSize  = 131072" none ("flashSize =131072" is: the one blank ends
                // the key, the "=" is passed over)
    };
    // What may follow the "]" of a header.
    enum class HeaderEnd {
        Anything,  // "[CODE] # Ruby", "[CODE]x"
        Separator, // the line's end, a blank, a tab or a CR: "[CODE]x" heads no section
    };

    LetterCase header = LetterCase::Aside; // the code of a header against the game's code
    LetterCase keys = LetterCase::Aside;   // a key against its spelling ("saveType")
    Values values = Values::Decimal;
    bool semicolonEndsLine = false; // a ";" and all after it on a line are not read
    Copies copies = Copies::First;
    KeyLine keyLine = KeyLine::Last;
    KeyValue keyValue = KeyValue::Equals;
    HeaderEnd headerEnd = HeaderEnd::Anything;
    bool markPassedOver = true; // a byte order mark before the first line is passed over
    bool loneCrEndsLine = true; // else only an LF ends a line (a CR before it dropped), and a
                                // file of lone CRs is one line
    bool quotesAside = false;   // a value in double quotes is read without them ("3")

    bool operator==(const ReadingRules &) const = default;
};

// Every build takes a line whose first character other than a blank is "[" as the start of a
// section, and "[CODE]" there, blanks before it aside, as a header (headerCode; what may follow
// the "]" is the build's HeaderEnd); it passes over lines that start with "#" or ";". Where a
// build's rule below says no more, those parts are assumed, not measured.

// Tamsel's own reading, the one the window's controls show: a header whatever follows its "]",
// a byte order mark before the first line passed over, every line ending as the file's.
inline constexpr ReadingRules tamselReading{};

// VBA-M's wx program (the one players download), 2.1.6 to 2.2.3 and after. Header and keys
// letter case aside, a header whatever follows it ("[CODE] # x"), a byte order mark passed
// over, the keys of every copy merged, a quoted value read without its quotes: measured (the
// last four on the development line after 2.2.3). Decimal values, ";" as part of the value,
// the last line of a key and "=" between key and value: assumed, not measured. (2.1.6 to 2.2.3
// look the save type up under another key; that is what the build does with the values, not
// how it reads them.)
inline constexpr ReadingRules vbamWxReading{
    .copies = ReadingRules::Copies::Merged,
    .quotesAside = true,
};

// VBA-M's SDL program. Header and keys compared exactly, a header followed by a blank and a
// comment, key and value split as VisualBoyAdvance 1.8 does ("flashSize 131072",
// "flashSize  = 131072"), a lone CR ending no line: measured. A ";" ends a line and values are
// read as atoi: from its source, not measured. The first copy, the last line of a key, no byte
// order mark passed over and what else may follow a header: assumed as on 1.8, not measured.
inline constexpr ReadingRules vbamSdlReading{
    .header = ReadingRules::LetterCase::Counts,
    .keys = ReadingRules::LetterCase::Counts,
    .values = ReadingRules::Values::Atoi,
    .semicolonEndsLine = true,
    .keyValue = ReadingRules::KeyValue::Tokens,
    .headerEnd = ReadingRules::HeaderEnd::Separator,
    .markPassedOver = false,
    .loneCrEndsLine = false,
};

// VisualBoyAdvance 1.8 on Linux (Debian's). Header and keys compared exactly, a ";" ends a line,
// atoi values ("1x" is 1, "0x20000" is 0), the key and value split as KeyValue::Tokens says,
// a header ended by a blank or the line's end ("[CODE]x" is none), no byte order mark passed
// over, only an LF ending a line, the first copy counting: measured. Within that copy the last
// line of a key counts: measured for the "flashSize" key.
inline constexpr ReadingRules vba18Reading{
    .header = ReadingRules::LetterCase::Counts,
    .keys = ReadingRules::LetterCase::Counts,
    .values = ReadingRules::Values::Atoi,
    .semicolonEndsLine = true,
    .copies = ReadingRules::Copies::First,
    .keyLine = ReadingRules::KeyLine::Last,
    .keyValue = ReadingRules::KeyValue::Tokens,
    .headerEnd = ReadingRules::HeaderEnd::Separator,
    .markPassedOver = false,
    .loneCrEndsLine = false,
};

// VisualBoyAdvance 1.8 on Windows: as on Linux, but header and keys letter case aside. Read from
// the source, not run.
inline constexpr ReadingRules vba18WindowsReading{
    .header = ReadingRules::LetterCase::Aside,
    .keys = ReadingRules::LetterCase::Aside,
    .values = ReadingRules::Values::Atoi,
    .semicolonEndsLine = true,
    .copies = ReadingRules::Copies::First,
    .keyLine = ReadingRules::KeyLine::Last,
    .keyValue = ReadingRules::KeyValue::Tokens,
    .headerEnd = ReadingRules::HeaderEnd::Separator,
    .markPassedOver = false,
    .loneCrEndsLine = false,
};

// A game's section as one build reads it.
struct BuildSection {
    std::optional<SectionValues> values; // none when the build finds no header of the game
    std::size_t copies = 0;              // the headers of the game the build finds
    std::size_t line = 0; // the line, from 1, of the header of the copy that counts (of the first
                          // when copies merge); no line limit applies
};

// Reads the game's section from the whole file's bytes by `rules`. Each value keeps its line:
// `present` when the build finds a line of the key, `raw` the value as the build reads it (the
// part before a ";" where that ends a line), `value` what it stands for when valid.
BuildSection readAsBuild(std::string_view fileBytes, std::string_view gameCode,
                         const ReadingRules &rules);

// A header of the game's section by `rules`; `firstLine`: the file's first line, where a byte
// order mark may stand before it.
bool isBuildHeader(std::string_view line, std::string_view gameCode, const ReadingRules &rules,
                   bool firstLine = false);

// The values of the copies given (each its header line first, then its lines) by `rules`, which
// copies count already chosen: every copy given is read, in order.
SectionValues readCopies(std::span<const std::string_view> copies, std::string_view gameCode,
                         const ReadingRules &rules);

} // namespace tamsel
