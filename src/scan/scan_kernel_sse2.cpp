// Built with SSE2 enabled for this file alone (x86-64 always has it).
#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scan/scan_blocks.h"
#include "scan/scan_kernel.h"

namespace scan::kernels {
namespace {

// A block as four quarters of 16 bytes: each byte 0xFF where it holds a
// line end, and the high bit set where it is above 0x7F or a marker
// candidate.
struct Quarter {
    __m128i line_ends;
    __m128i flags;
    __m128i candidates;
};

Quarter look(const char* p) {
    const auto load = [](const char* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
    const __m128i bytes = load(p);
    const __m128i next = load(p + 1);
    const __m128i last = load(p + reach);
    const __m128i lf = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'));
    const __m128i cr = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'));
    const __m128i lf_next = _mm_cmpeq_epi8(next, _mm_set1_epi8('\n'));
    const __m128i candidates = _mm_and_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(marker.front())),
                                             _mm_cmpeq_epi8(last, _mm_set1_epi8(marker.back())));
    return {_mm_or_si128(lf, _mm_andnot_si128(lf_next, cr)), _mm_or_si128(bytes, candidates), candidates};
}

// The four quarters of a block.
struct Block {
    Quarter q0, q1, q2, q3;
};

Block look_block(const char* p) { return {look(p), look(p + 16), look(p + 32), look(p + 48)}; }

std::uint64_t mask(__m128i v0, __m128i v1, __m128i v2, __m128i v3) {
    const auto bits = [](__m128i v) { return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(v))}; };
    return bits(v0) | bits(v1) << 16 | bits(v2) << 32 | bits(v3) << 48;
}

std::size_t lane_sum(__m128i lanes) {
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    return static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
           static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}

}  // namespace

Stop scan_sse2(std::string_view lines, std::size_t from) {
    const char* const data = lines.data();
    std::size_t at = from;
    std::size_t line_ends = 0;
    // Blocks whose every read stays inside the lines.
    while (lines.size() - at >= block + reach) {
        const std::size_t blocks = std::min((lines.size() - at - reach) / block, lane_limit);
        __m128i lanes0 = _mm_setzero_si128();
        __m128i lanes1 = lanes0;
        __m128i lanes2 = lanes0;
        __m128i lanes3 = lanes0;
        std::size_t n = 0;
        for (; n < blocks; ++n) {
            const Block b = look_block(data + at + n * block);
            const __m128i flags =
                _mm_or_si128(_mm_or_si128(b.q0.flags, b.q1.flags), _mm_or_si128(b.q2.flags, b.q3.flags));
            if (_mm_movemask_epi8(flags) != 0) break;
            // A line end's 0xFF is -1: subtracting it counts it.
            lanes0 = _mm_sub_epi8(lanes0, b.q0.line_ends);
            lanes1 = _mm_sub_epi8(lanes1, b.q1.line_ends);
            lanes2 = _mm_sub_epi8(lanes2, b.q2.line_ends);
            lanes3 = _mm_sub_epi8(lanes3, b.q3.line_ends);
        }
        line_ends += lane_sum(lanes0) + lane_sum(lanes1) + lane_sum(lanes2) + lane_sum(lanes3);
        at += n * block;
        if (n == blocks) continue;
        const char* const p = data + at;
        const Block b = look_block(p);
        const std::uint64_t c = mask(b.q0.candidates, b.q1.candidates, b.q2.candidates, b.q3.candidates);
        const BlockStop stop = first_stop(p, {mask(b.q0.flags, b.q1.flags, b.q2.flags, b.q3.flags) & ~c, c,
                                              mask(b.q0.line_ends, b.q1.line_ends, b.q2.line_ends, b.q3.line_ends)});
        line_ends += stop.line_ends;
        if (stop.at < block) return {at + stop.at, line_ends};
        at += block;
    }
    const Stop rest = scan_portable(lines, at);
    return {rest.at, line_ends + rest.line_ends};
}

}  // namespace scan::kernels
