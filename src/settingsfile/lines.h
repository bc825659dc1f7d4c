#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tamsel {

// A line is kept as the bytes that stood in the file, without its ending.
using Lines = std::vector<std::string>;

// Lines that point into the bytes they were split from, for reading without copying.
using LineViews = std::vector<std::string_view>;

// The first CR or LF in [p, end), or end.
const char *findLineEnd(const char *p, const char *end);

// Walks the lines of a byte buffer one at a time. CR LF, a lone LF and a lone CR each end a
// line; the last line may have no ending.
class LineCursor {
public:
    explicit LineCursor(std::string_view bytes)
        : m_p(bytes.data()), m_end(bytes.data() + bytes.size())
    {
    }

    // The next line, or false at the end of the buffer.
    bool next(std::string_view &line)
    {
        if (m_p >= m_end)
            return false;
        const char *stop = findLineEnd(m_p, m_end);
        line = std::string_view(m_p, std::size_t(stop - m_p));
        if (stop == m_end)
            m_p = m_end;
        else if (*stop == '\r' && stop + 1 < m_end && stop[1] == '\n')
            m_p = stop + 2;
        else
            m_p = stop + 1;
        return true;
    }

    // Where the next line starts.
    const char *position() const { return m_p; }

private:
    const char *m_p;
    const char *m_end;
};

// The number of lines in `bytes` by the reader's rule.
std::size_t countLines(std::string_view bytes);

// Which bytes end a line. The settings file's readers end one at CR LF, a lone LF and a lone
// CR; mGBA's reader only at LF, a CR before it being a blank at the line's end.
enum class LineBreaks { CrOrLf, LfOnly };

// Whether a CR stands in `bytes` with no LF after it.
bool hasLoneCr(std::string_view bytes);

// True when the last byte ends a line (or there are no bytes at all).
bool endsWithLineBreak(std::string_view bytes, LineBreaks breaks = LineBreaks::CrOrLf);

// Line numbers are counted in 16-bit signed integers.
constexpr int maxLineNumber = 32767;

} // namespace tamsel
