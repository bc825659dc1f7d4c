#include "lines.h"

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

std::size_t countLines(std::string_view bytes)
{
    // Every LF ends a line, and so does every CR that no LF follows; an unended last line
    // counts as well.
    const char *p = bytes.data();
    const char *end = p + bytes.size();
    std::size_t endings = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time without a branch: the endings of a block are marked in byte
    // lanes (a CR by the block one byte on, so p[16] must be there), and the lanes of two
    // blocks counted side by side are summed up before one of them could overflow.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    const auto endingMarks = [&](const char *at) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + 1));
        const __m128i loneCr =
            _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(block, cr));
        return _mm_or_si128(_mm_cmpeq_epi8(block, lf), loneCr);
    };
    const auto sumLanes = [&](__m128i counts) {
        const __m128i sums = _mm_sad_epu8(counts, zero);
        endings += std::size_t(_mm_cvtsi128_si32(sums)) + std::size_t(_mm_extract_epi16(sums, 4));
    };
    while (end - p > 16) {
        __m128i first = zero;
        __m128i second = zero;
        int blocks = 0;
        for (; blocks < 254 && end - p > 32; blocks += 2, p += 32) {
            first = _mm_sub_epi8(first, endingMarks(p));
            second = _mm_sub_epi8(second, endingMarks(p + 16));
        }
        if (blocks < 254 && end - p > 16) {
            first = _mm_sub_epi8(first, endingMarks(p));
            p += 16;
        }
        sumLanes(first);
        sumLanes(second);
    }
#endif
    for (; p < end; ++p) {
        if (*p == '\n' || (*p == '\r' && (p + 1 == end || p[1] != '\n')))
            ++endings;
    }
    return endings + (endsWithLineBreak(bytes) ? 0 : 1);
}

bool hasLoneCr(std::string_view bytes)
{
    for (std::size_t at = bytes.find('\r'); at != std::string_view::npos;
         at = bytes.find('\r', at + 1))
        if (at + 1 == bytes.size() || bytes[at + 1] != '\n')
            return true;
    return false;
}

bool endsWithLineBreak(std::string_view bytes, LineBreaks breaks)
{
    return bytes.empty() || bytes.back() == '\n'
           || (breaks == LineBreaks::CrOrLf && bytes.back() == '\r');
}

} // namespace tamsel
