// mGBA's config.ini: reading the game's override and saving what the window shows.
//
// On any file and any window state: the lookup gives what mGBA's rules, written out plainly
// below, give; a save keeps every byte outside the game's override copies (an unended last line
// ended), writes one override last, which mGBA's rules read back as the window asked (the save
// memory of its type, the clock bit as the box is, the tilt bit for EEPROM + Sensor, every
// other bit and a type left unselected as they were); and a second save changes nothing.
//
// Input: a flags byte, a state byte, a 4-byte game code (used when flags bit 0 is set; ZZZE
// otherwise), then the file's bytes.
#include "check.h"

#include "mgbafile/configfile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace tamsel;
using namespace tamsel::mgba;

namespace {

// ---- mGBA's reading, plainly --------------------------------------------------------------

bool space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A half-open byte range [begin, end) into the file. Offsets rather than text are kept so that
// outside() can later cut the same bytes out.
struct Piece {
    std::size_t begin, end;
};

// Through the next LF, at most 199 bytes.
std::vector<Piece> pieces(std::string_view bytes)
{
    std::vector<Piece> out;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = at;
        // The LF belongs to the piece it ends, so the pieces join up without gaps and cover the
        // whole file. A line of 250 bytes and an LF gives pieces of 199 and 52 bytes, and the
        // second is parsed as a line of its own.
        while (end < bytes.size() && end - at < 199) {
            if (bytes[end++] == '\n')
                break;
        }
        out.push_back({at, end});
        at = end;
    }
    return out;
}

// Blank and Comment are the two kinds that don't extend a copy of the override in read(); an
// Unreadable line inside the section does.
enum class Kind { Blank, Comment, Header, Setting, Continuation, Unreadable };

struct Parsed {
    Kind kind = Kind::Blank;
    std::string name, value;
    bool indented = false;
};

// A semicolon inside a line starts a comment only after white space: "a;b" is kept whole, "a ;b"
// is cut.
bool commentAt(const std::string &text, std::size_t i)
{
    return text[i] == ';' && i > 0 && space(text[i - 1]);
}

// Classifies one piece; `afterKey` says that a setting's name is still in force, which lets an
// indented line continue it. The order of the tests below decides between kinds that look alike.
Parsed parse(std::string text, bool first, bool afterKey)
{
    Parsed p;
    if (const auto zero = text.find('\0'); zero != std::string::npos)
        text.resize(zero);
    // The byte order mark goes before the indentation is measured, so a header right behind it is
    // still found at the start.
    if (first && text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    while (!text.empty() && space(text.back()))
        text.pop_back();
    std::size_t s = 0;
    while (s < text.size() && space(text[s]))
        ++s;
    p.indented = s > 0;
    if (s == text.size())
        return p;
    if (text[s] == ';' || text[s] == '#') {
        p.kind = Kind::Comment;
        return p;
    }
    // Tested after comments and before headers: an indented ";x" stays a comment, but an indented
    // "[x]" after a key is a value and opens no section. The value isn't cut at an inline comment.
    if (afterKey && s > 0) {
        p.kind = Kind::Continuation;
        p.value = text.substr(s);
        return p;
    }
    if (text[s] == '[') {
        // The name ends at the first "]" and what follows is ignored. A comment starting before
        // that, as in "[a ;b]", leaves the header unreadable.
        for (std::size_t i = s + 1; i < text.size(); ++i) {
            if (commentAt(text, i))
                break;
            if (text[i] == ']') {
                p.kind = Kind::Header;
                p.name = text.substr(s + 1, i - s - 1);
                return p;
            }
        }
        p.kind = Kind::Unreadable;
        return p;
    }
    std::size_t sep = std::string::npos;
    // The first "=" or ":" separates, so "a:b=c" is the name "a" with the value "b=c".
    for (std::size_t i = s; i < text.size(); ++i) {
        if (commentAt(text, i))
            break;
        if (text[i] == '=' || text[i] == ':') {
            sep = i;
            break;
        }
    }
    if (sep == std::string::npos) {
        p.kind = Kind::Unreadable;
        return p;
    }
    p.kind = Kind::Setting;
    p.name = text.substr(s, sep - s);
    while (!p.name.empty() && space(p.name.back()))
        p.name.pop_back();
    std::size_t v = sep + 1;
    while (v < text.size() && space(text[v]))
        ++v;
    // The search starts at the value's first character: "a= ;x" has an empty value because a space
    // precedes the semicolon, while "a=;x" has the value ";x".
    std::size_t e = v;
    while (e < text.size() && !commentAt(text, e))
        ++e;
    p.value = text.substr(v, e - v);
    while (!p.value.empty() && space(p.value.back()))
        p.value.pop_back();
    return p;
}

struct Reading {
    bool found = false;
    std::optional<std::string> savetype, hardware; // the raw last values
    std::vector<Piece> copies;                     // begin of header .. end of last content
};

// Walks the pieces once, merging all copies of the section: the last value of a key wins,
// whichever copy it stands in.
Reading read(std::string_view bytes, const std::string &section)
{
    Reading r;
    bool inGame = false;
    std::string key;
    Piece copy{};
    const auto ps = pieces(bytes);
    for (std::size_t i = 0; i < ps.size(); ++i) {
        const Parsed p = parse(std::string(bytes.substr(ps[i].begin, ps[i].end - ps[i].begin)),
                               i == 0, !key.empty());
        const bool content = p.kind != Kind::Blank && p.kind != Kind::Comment;
        if (p.kind == Kind::Header) {
            // Any header closes the open copy, even one of the same name, so two adjacent copies
            // are recorded as two ranges.
            if (inGame)
                r.copies.push_back(copy);
            inGame = p.name == section;
            key.clear();
            if (inGame) {
                // The mark is left out of the copy, so outside() counts it among the bytes a save
                // must keep.
                const bool mark = i == 0 && bytes.substr(0, 3) == "\xEF\xBB\xBF";
                copy = {mark ? 3 : ps[i].begin, ps[i].end};
                r.found = true;
            }
            continue;
        }
        // Followed outside the game's section too, since it decides whether an indented "[...]"
        // there is a header. Blank, comment and unreadable lines leave it alone. A setting with an
        // empty name ends any continuation.
        if (p.kind == Kind::Setting)
            key = p.name;
        if (!inGame)
            continue;
        // Blank lines and comments after the last content fall outside the copy and must survive a
        // save; those between two content lines fall inside it.
        if (content)
            copy.end = ps[i].end;
        // A continuation replaces the value instead of adding to it: "savetype=SRAM" followed by
        // an indented "FLASH512" reads as FLASH512.
        const std::string *named = p.kind == Kind::Setting        ? &p.name
                                   : p.kind == Kind::Continuation ? &key
                                                                  : nullptr;
        if (named && *named == "savetype")
            r.savetype = p.value;
        if (named && *named == "hardware")
            r.hardware = p.value;
    }
    if (inGame)
        r.copies.push_back(copy);
    return r;
}

std::string upper(std::string s)
{
    for (char &c : s) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return s;
}

// Letter case is ignored. An unknown name gives the same result as no value, and it still hides a
// valid earlier one because read() keeps just the last.
std::optional<std::string> memory(const std::optional<std::string> &raw)
{
    if (!raw)
        return std::nullopt;
    const std::string name = upper(*raw);
    for (const char *known :
         {"SRAM", "EEPROM", "EEPROM512", "FLASH512", "FLASH1M", "NONE", "SRAM512"}) {
        if (name == known)
            return name;
    }
    return std::nullopt;
}

// strtoul in base 0, read whole, as a 64-bit unsigned long.
std::optional<std::uint64_t> bits(const std::optional<std::string> &raw)
{
    if (!raw)
        return std::nullopt;
    const std::string &t = *raw;
    std::size_t i = 0;
    while (i < t.size() && space(t[i]))
        ++i;
    bool minus = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        minus = t[i++] == '-';
    std::uint64_t base = 10;
    const auto hex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    // "0x" is a prefix only with a hex digit behind it. Otherwise the leading 0 selects octal,
    // where "x" is no digit, so "0x" alone is rejected. "010" gives 8.
    if (i + 2 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X') && hex(t[i + 2])) {
        base = 16;
        i += 2;
    } else if (i < t.size() && t[i] == '0') {
        base = 8;
    }
    if (i == t.size())
        return std::nullopt;
    // Wider than the result, so one more digit can't wrap before the range test. After an overflow
    // the loop goes on, because a bad digit further along still rejects the whole text.
    unsigned __int128 n = 0;
    bool over = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        std::uint64_t d = c >= '0' && c <= '9'   ? std::uint64_t(c - '0')
                          : c >= 'a' && c <= 'z' ? std::uint64_t(c - 'a' + 10)
                          : c >= 'A' && c <= 'Z' ? std::uint64_t(c - 'A' + 10)
                                                 : 99;
        if (d >= base)
            return std::nullopt;
        n = n * base + d;
        if (n > ~std::uint64_t(0)) {
            over = true;
            n = 0;
        }
    }
    // Overflow gives the largest value whatever the sign; otherwise a minus wraps, so "-1" also
    // gives all bits set.
    if (over)
        return ~std::uint64_t(0);
    const auto v = std::uint64_t(n);
    return minus ? ~v + 1 : v;
}

// Every byte maps to a valid state: the type runs from -1 to 5. For 27 the clock is on, the flash
// size is 13 % 3 = 1 and the type is 3 % 7 - 1 = 2.
GameSettings stateFrom(std::uint8_t b)
{
    GameSettings s;
    s.realTimeClock = b & 1;
    s.flashSize = FlashSize((b >> 1) % 3);
    s.saveType = SaveType(int((b >> 3) % 7) - 1);
    return s;
}

// The bytes a save keeps, in order, with an unended last line ended, and the ending the lines
// it writes take.
std::string outside(std::string_view bytes, const std::vector<Piece> &copies, std::string &ending)
{
    std::string kept;
    std::size_t from = 0;
    for (const Piece &c : copies) {
        kept += bytes.substr(from, c.begin - from);
        from = c.end;
    }
    kept += bytes.substr(from);
    // The first line break among the kept bytes decides the ending, so breaks inside a removed
    // copy have no say.
    const std::size_t lf = kept.find('\n');
    if (lf == std::string::npos) {
        // With no LF at all, a final CR and the LF added here make a CR LF. An empty rest gets
        // nothing added, and the override then starts the file.
        ending = !kept.empty() && kept.back() == '\r' ? "\r\n" : "\n";
        if (!kept.empty())
            kept += '\n';
        return kept;
    }
    ending = lf > 0 && kept[lf - 1] == '\r' ? "\r\n" : "\n";
    if (kept.back() != '\n')
        kept += ending;
    return kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzing::Input in(data, size);
    const std::uint8_t flags = in.byte();
    const GameSettings shown = stateFrom(in.byte());
    const std::string_view given = in.take(4);
    const std::string code(flags & 1 ? given : std::string_view("ZZZE"));
    const std::string_view file = in.rest();
    const std::string section = "override." + code;

    const Reading before = read(file, section);
    const OverrideValues looked = lookupOverride(file, code);
    FUZZ_CHECK(looked.hasOverride == before.found);
    FUZZ_CHECK(looked.saveType.has_value() == memory(before.savetype).has_value());
    if (looked.saveType)
        FUZZ_CHECK(savetypeName(*looked.saveType) == *memory(before.savetype));
    FUZZ_CHECK(looked.hardware == bits(before.hardware));

    const OverrideSaveResult saved = saveOverride(file, code, shown);
    std::string ending;
    const std::string kept = outside(file, before.copies, ending);
    // A code can spoil its own header: with "A]BC" the name read back stops at "override.A", and
    // an LF in the code splits the line.
    const std::string header = "[" + section + "]" + ending;
    // Where mGBA cannot read the header back as the game's, nothing is written.
    if (!read(header, section).found || header.find('\n') != header.size() - 1) {
        FUZZ_CHECK(saved.outcome == OverrideSaveResult::Outcome::Unnamed);
        FUZZ_CHECK(saved.bytes.empty());
        return 0;
    }
    FUZZ_CHECK(saved.outcome == OverrideSaveResult::Outcome::Written);
    FUZZ_CHECK(saved.replaced == before.found);
    // This also proves the result is at least as long as `kept`, which the offset in the next
    // comparison relies on.
    FUZZ_CHECK(saved.bytes.compare(0, kept.size(), kept) == 0);
    FUZZ_CHECK(saved.bytes.compare(kept.size(), header.size(), header) == 0);

    const OverrideSaveResult again = saveOverride(saved.bytes, code, shown);
    FUZZ_CHECK(again.bytes == saved.bytes);

    // Read back by mGBA's rules.
    const Reading after = read(saved.bytes, section);
    FUZZ_CHECK(after.found);
    // Stays empty where no recognised type may be read back, as for Auto.
    std::optional<std::string> type;
    switch (shown.saveType) {
    case SaveType::None:
        type = memory(before.savetype);
        break;
    case SaveType::Auto:
        break;
    case SaveType::Eeprom:
    case SaveType::EepromSensor:
        type = "EEPROM";
        break;
    case SaveType::Sram:
        type = "SRAM";
        break;
    case SaveType::Flash:
        type = shown.flashSize == FlashSize::K128 ? "FLASH1M" : "FLASH512";
        break;
    case SaveType::NoSaveMemory:
        type = "NONE";
        break;
    }
    FUZZ_CHECK(memory(after.savetype) == type);

    const std::optional<std::uint64_t> old = bits(before.hardware);
    std::optional<std::uint64_t> expected;
    if (old) {
        // Only the clock bit is replaced here. With old bits 31, the clock off and Sram chosen,
        // this gives 30; if the type was EEPROM before, bit 16 goes too, leaving 14.
        std::uint64_t b = (*old & ~std::uint64_t(1)) | (shown.realTimeClock ? 1 : 0);
        if (shown.saveType == SaveType::EepromSensor)
            b |= 16;
        else if (shown.saveType == SaveType::Eeprom
                 || (shown.saveType != SaveType::None && memory(before.savetype) == "EEPROM"))
            b &= ~std::uint64_t(16);
        // Bits that were readable before must stay readable even when they come to 0. Without
        // them, a value is expected only when the clock or sensor bit is set.
        expected = b;
    } else {
        const std::uint64_t b =
            (shown.realTimeClock ? 1 : 0) | (shown.saveType == SaveType::EepromSensor ? 16 : 0);
        if (b != 0)
            expected = b;
    }
    FUZZ_CHECK(bits(after.hardware) == expected);
    return 0;
}
