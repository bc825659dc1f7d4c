/*
 * Cuts config.ini into pieces and tells what each one is. PieceCursor hands out the pieces in
 * order, and readPiece classifies one at a time. It keeps no state, so the caller must tell it
 * whether the piece is the first and whether a setting came before. Names and values are views
 * into the piece, so the file's bytes must outlive them.
 */
#include "configpieces.h"

#include <cstring>

namespace tamsel::mgba {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

std::string_view trimEnd(std::string_view text)
{
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// The first of `stops` in `text` from `from`, or where an inline comment starts (a ";" after a
// blank), or the end.
std::size_t findStop(std::string_view text, std::size_t from, std::string_view stops)
{
    // Compared byte by byte: a search of `stops` for every byte of the file (a call to
    // memchr each) was most of the time a scan of config.ini took.
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        for (const char stop : stops) {
            if (c == stop)
                return i;
        }
        if (c == ';' && i > 0 && isSpace(text[i - 1]))
            return i;
    }
    return text.size();
}

} // namespace

// Looks for the LF within the next 199 bytes at most, so a line of 250 bytes, LF included, comes
// as pieces of 199 and 51. Each call moves on by at least one byte, so a loop over it ends.
bool PieceCursor::next(std::string_view &piece)
{
    if (m_at >= m_bytes.size())
        return false;
    const std::size_t room = std::min(longestPiece, m_bytes.size() - m_at);
    const void *lf = std::memchr(m_bytes.data() + m_at, '\n', room);
    const std::size_t length =
        lf ? std::size_t(static_cast<const char *>(lf) - (m_bytes.data() + m_at)) + 1 : room;
    piece = m_bytes.substr(m_at, length);
    m_at += length;
    return true;
}

PieceReading readPiece(std::string_view piece, bool firstPiece, bool afterSetting)
{
    PieceReading reading;
    std::string_view text = piece.substr(0, piece.find('\0'));
    if (firstPiece && text.starts_with(byteOrderMark))
        text.remove_prefix(byteOrderMark.size());
    // With the end trimmed first, a piece of blanks alone becomes empty and reads as Blank, not
    // indented.
    text = trimEnd(text);
    std::size_t start = 0;
    while (start < text.size() && isSpace(text[start]))
        ++start;
    reading.indented = start > 0;
    if (start == text.size())
        return reading;
    const char first = text[start];
    if (first == ';' || first == '#') {
        reading.kind = PieceKind::Comment;
        return reading;
    }
    // Tested after comments but before headers and keys: an indented "[x]" or "a=b" after a
    // setting is a value, while an indented ";" piece stays a comment. The value runs to the
    // trimmed end, inline comment included.
    if (afterSetting && reading.indented) {
        reading.kind = PieceKind::Continuation;
        reading.value = text.substr(start);
        return reading;
    }
    if (first == '[') {
        const std::size_t close = findStop(text, start + 1, "]");
        // The search may have stopped at an inline comment: "[a ;b]" has no header name.
        if (close == text.size() || text[close] != ']') {
            reading.kind = PieceKind::Unreadable;
            return reading;
        }
        reading.kind = PieceKind::Header;
        reading.name = text.substr(start + 1, close - start - 1);
        return reading;
    }
    const std::size_t separator = findStop(text, start, "=:");
    if (separator == text.size() || (text[separator] != '=' && text[separator] != ':')) {
        reading.kind = PieceKind::Unreadable;
        return reading;
    }
    reading.kind = PieceKind::Setting;
    reading.name = trimEnd(text.substr(start, separator - start));
    std::size_t valueStart = separator + 1;
    while (valueStart < text.size() && isSpace(text[valueStart]))
        ++valueStart;
    // With no stops, just an inline comment ends the value: "k=a ;b" gives "a", "k= ;b" gives an
    // empty value, and "k=;b" gives ";b", since no blank stands before the semicolon.
    const std::size_t valueEnd = findStop(text, valueStart, {});
    reading.value = trimEnd(text.substr(valueStart, valueEnd - valueStart));
    return reading;
}

} // namespace tamsel::mgba
