// Built with AVX2 enabled for this file alone; called only where the
// processor has it.
#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scan/scan_blocks.h"
#include "scan/scan_kernel.h"

namespace scan::kernels {
namespace {

// A block as two halves of 32 bytes: each byte 0xFF where it holds a line
// end, and the high bit set where it is above 0x7F or a marker candidate.
struct Half {
    __m256i line_ends;
    __m256i flags;
    __m256i candidates;
};

Half look(const char* p) {
    const auto load = [](const char* q) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q)); };
    const __m256i bytes = load(p);
    const __m256i next = load(p + 1);
    const __m256i last = load(p + reach);
    const __m256i lf = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n'));
    const __m256i cr = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r'));
    const __m256i lf_next = _mm256_cmpeq_epi8(next, _mm256_set1_epi8('\n'));
    const __m256i candidates = _mm256_and_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(marker.front())),
                                                _mm256_cmpeq_epi8(last, _mm256_set1_epi8(marker.back())));
    return {_mm256_or_si256(lf, _mm256_andnot_si256(lf_next, cr)), _mm256_or_si256(bytes, candidates), candidates};
}

std::uint64_t mask(__m256i low, __m256i high) {
    return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(low))} |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32;
}

std::size_t lane_sum(__m256i lanes) {
    const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
    const __m128i pair = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    return static_cast<std::size_t>(_mm_cvtsi128_si64(pair)) +
           static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(pair, pair)));
}

}  // namespace

Stop scan_avx2(std::string_view lines, std::size_t from) {
    const char* const data = lines.data();
    std::size_t at = from;
    std::size_t line_ends = 0;
    // Blocks whose every read stays inside the lines.
    while (lines.size() - at >= block + reach) {
        const std::size_t blocks = std::min((lines.size() - at - reach) / block, lane_limit);
        __m256i lanes_low = _mm256_setzero_si256();
        __m256i lanes_high = _mm256_setzero_si256();
        std::size_t n = 0;
        for (; n < blocks; ++n) {
            const char* const p = data + at + n * block;
            const Half low = look(p);
            const Half high = look(p + 32);
            if (_mm256_movemask_epi8(_mm256_or_si256(low.flags, high.flags)) != 0) break;
            // A line end's 0xFF is -1: subtracting it counts it.
            lanes_low = _mm256_sub_epi8(lanes_low, low.line_ends);
            lanes_high = _mm256_sub_epi8(lanes_high, high.line_ends);
        }
        line_ends += lane_sum(lanes_low) + lane_sum(lanes_high);
        at += n * block;
        if (n == blocks) continue;
        const char* const p = data + at;
        const Half low = look(p);
        const Half high = look(p + 32);
        const BlockStop stop =
            first_stop(p, {mask(low.flags, high.flags) & ~mask(low.candidates, high.candidates),
                           mask(low.candidates, high.candidates), mask(low.line_ends, high.line_ends)});
        line_ends += stop.line_ends;
        if (stop.at < block) return {at + stop.at, line_ends};
        at += block;
    }
    const Stop rest = scan_portable(lines, at);
    return {rest.at, line_ends + rest.line_ends};
}

}  // namespace scan::kernels
