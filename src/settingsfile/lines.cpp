#include "lines.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tamsel {

const char *findLineEnd(const char *p, const char *end)
{
#if defined(__SSE2__)
    // Sixteen bytes at a time: most lines of a settings file are short, and one compare of a
    // block finds both kinds of ending.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (end - p >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int hits =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)));
        if (hits)
            return p + __builtin_ctz(unsigned(hits));
        p += 16;
    }
#endif
    while (p < end && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

std::optional<std::size_t> countCrLfLines(std::string_view bytes)
{
    if (bytes.empty())
        return 0;
    if (bytes.back() != '\n')
        return std::nullopt;
    const char *p = bytes.data();
    const char *end = p + bytes.size();
    std::size_t lines = 0;
    bool crBefore = false; // the byte before p is a CR
#if defined(__SSE2__)
    // Every LF must follow a CR and every CR must come before an LF: the LF marks of a block
    // are its CR marks moved on by one byte. The LFs are counted in byte lanes, summed up
    // before a lane can overflow.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    __m128i counts = zero;
    int blocksCounted = 0;
    for (; end - p >= 16; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i lfMarks = _mm_cmpeq_epi8(block, lf);
        const unsigned crs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, cr)));
        const unsigned lfs = unsigned(_mm_movemask_epi8(lfMarks));
        if (lfs != (((crs << 1) & 0xffffu) | (crBefore ? 1u : 0u)))
            return std::nullopt;
        crBefore = (crs & 0x8000u) != 0;
        counts = _mm_sub_epi8(counts, lfMarks);
        if (++blocksCounted == 255) {
            const __m128i sums = _mm_sad_epu8(counts, zero);
            lines += std::size_t(_mm_cvtsi128_si32(sums)) + std::size_t(_mm_extract_epi16(sums, 4));
            counts = zero;
            blocksCounted = 0;
        }
    }
    const __m128i sums = _mm_sad_epu8(counts, zero);
    lines += std::size_t(_mm_cvtsi128_si32(sums)) + std::size_t(_mm_extract_epi16(sums, 4));
#endif
    for (; p < end; ++p) {
        const bool isLf = *p == '\n';
        if (isLf != crBefore)
            return std::nullopt;
        lines += isLf ? 1 : 0;
        crBefore = *p == '\r';
    }
    return lines;
}

std::size_t countLines(std::string_view bytes)
{
    // Every LF ends a line, and so does every CR that no LF follows; an unended last line
    // counts as well.
    const char *p = bytes.data();
    const char *end = p + bytes.size();
    std::size_t endings = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const auto crs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, cr)));
        const auto lfs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, lf)));
        const unsigned lfAfter = (lfs >> 1) | (end - p > 16 && p[16] == '\n' ? 0x8000u : 0u);
        endings += unsigned(std::popcount(lfs)) + unsigned(std::popcount(crs & ~lfAfter));
    }
#endif
    for (; p < end; ++p) {
        if (*p == '\n' || (*p == '\r' && (p + 1 == end || p[1] != '\n')))
            ++endings;
    }
    return endings + (endsWithLineBreak(bytes) ? 0 : 1);
}

LineViews splitLineViews(std::string_view bytes)
{
    LineViews lines;
    lines.reserve(std::min<std::size_t>(bytes.size() / 16 + 1, 65536));
    LineCursor cursor(bytes);
    std::string_view line;
    while (cursor.next(line))
        lines.push_back(line);
    return lines;
}

Lines splitLines(std::string_view bytes)
{
    const LineViews views = splitLineViews(bytes);
    return Lines(views.begin(), views.end());
}

namespace {

template <typename LineList> void appendAll(std::string &out, const LineList &lines)
{
    std::size_t size = out.size();
    for (const auto &line : lines)
        size += line.size() + 2;
    out.reserve(size);
    for (const auto &line : lines) {
        out += line;
        out += "\r\n";
    }
}

} // namespace

void appendLines(std::string &out, const Lines &lines)
{
    appendAll(out, lines);
}

void appendLines(std::string &out, const std::string_view *first, const std::string_view *last)
{
    std::size_t size = out.size();
    for (const std::string_view *it = first; it != last; ++it)
        size += it->size() + 2;
    out.reserve(size);
    while (first != last) {
        const char *runStart = first->data();
        const char *runEnd = runStart + first->size();
        for (++first;
             first != last && first->data() == runEnd + 2 && runEnd[0] == '\r' && runEnd[1] == '\n';
             ++first)
            runEnd = first->data() + first->size();
        out.append(runStart, std::size_t(runEnd - runStart));
        out += "\r\n";
    }
}

void appendLines(std::string &out, const LineViews &lines)
{
    appendLines(out, lines.data(), lines.data() + lines.size());
}

std::string joinLines(const Lines &lines)
{
    std::string out;
    appendAll(out, lines);
    return out;
}

std::string joinLines(const LineViews &lines)
{
    std::string out;
    appendLines(out, lines);
    return out;
}

bool endsWithLineBreak(std::string_view bytes)
{
    return bytes.empty() || bytes.back() == '\n' || bytes.back() == '\r';
}

} // namespace tamsel
