#include "lines.h"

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

std::size_t countLines(std::string_view bytes)
{
    // Every LF ends a line, and so does every CR that no LF follows; an unended last line
    // counts as well.
    const char *p = bytes.data();
    const char *end = p + bytes.size();
    std::size_t endings = 0;
#if defined(__SSE2__)
    // LFs are counted in byte lanes, summed up before a lane can overflow; the CRs of a block
    // are looked at only when one of them stands without its LF, which is rare.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    __m128i counts = zero;
    int blocksCounted = 0;
    const auto sumLanes = [&] {
        const __m128i sums = _mm_sad_epu8(counts, zero);
        endings += std::size_t(_mm_cvtsi128_si32(sums)) + std::size_t(_mm_extract_epi16(sums, 4));
        counts = zero;
        blocksCounted = 0;
    };
    // p[16] is read in the loop, so a block is taken only while a byte follows it.
    for (; end - p > 16; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i lfMarks = _mm_cmpeq_epi8(block, lf);
        counts = _mm_sub_epi8(counts, lfMarks);
        // A CR with an LF after it is marked where the LF marks, moved back one byte, are.
        const auto crs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, cr)));
        const auto lfs = unsigned(_mm_movemask_epi8(lfMarks));
        const unsigned lfAfter = (lfs >> 1) | (unsigned(p[16] == '\n') << 15);
        if (const unsigned lone = crs & ~lfAfter)
            endings += unsigned(std::popcount(lone));
        if (++blocksCounted == 255)
            sumLanes();
    }
    sumLanes();
#endif
    for (; p < end; ++p) {
        if (*p == '\n' || (*p == '\r' && (p + 1 == end || p[1] != '\n')))
            ++endings;
    }
    return endings + (endsWithLineBreak(bytes) ? 0 : 1);
}

bool endsWithLineBreak(std::string_view bytes, LineBreaks breaks)
{
    return bytes.empty() || bytes.back() == '\n'
           || (breaks == LineBreaks::CrOrLf && bytes.back() == '\r');
}

} // namespace tamsel
