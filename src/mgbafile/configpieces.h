#pragma once

#include <cstddef>
#include <string_view>

namespace tamsel::mgba {

// mGBA reads its configuration file a piece at a time: through the next LF, but never more than
// this many bytes, so a longer line is read as several pieces, each on its own.
inline constexpr std::size_t longestPiece = 199;

// A space as C's isspace has it in the "C" locale, which mGBA's reading and its numbers use.
constexpr bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Walks the pieces of config.ini as mGBA reads them.
class PieceCursor {
public:
    explicit PieceCursor(std::string_view bytes) : m_bytes(bytes) {}

    // The next piece, its LF included when it has one; false at the end.
    bool next(std::string_view &piece);
    // Where the next piece starts.
    std::size_t position() const { return m_at; }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
};

enum class PieceKind {
    Blank,
    Comment,      // ";" or "#" first
    Header,       // "[" first, a "]" after it: `name` is what stands between
    Setting,      // "key=value" or "key:value"
    Continuation, // an indented piece after a setting: a new value for that setting's key
    Unreadable,   // anything else; it changes nothing, not even the section
};

struct PieceReading {
    PieceKind kind = PieceKind::Blank;
    std::string_view name;  // a header's section name, a setting's key
    std::string_view value; // a setting's or a continuation's value
    bool indented = false;  // blanks stand before its first character
};

// What mGBA makes of one piece. `firstPiece`: the file's first (a UTF-8 byte order mark there
// is passed over); `afterSetting`: a setting with a key came since the last header, so an
// indented piece continues it. Blanks are the C library's: space, tab, CR, LF, VT and FF; a zero
// byte ends the piece's text.
PieceReading readPiece(std::string_view piece, bool firstPiece, bool afterSetting);

} // namespace tamsel::mgba
