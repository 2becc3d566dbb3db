// SSE2, which every x86-64 processor has.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scan/scan_blocks.h"
#include "scan/scan_kernel.h"

#define R15_SSE2 R15_SCAN_TARGET("sse2")

namespace scan::kernels {
namespace {

// A block as four quarters of 16 bytes.
class Sse2Lanes {
public:
    // Each of the 64 byte lanes holds its own count up to 255, so at most 255 blocks may be
    // counted between one clear and the next, with counted read before the lanes are zeroed.
    R15_SSE2 void clear() { q0_ = q1_ = q2_ = q3_ = _mm_setzero_si128(); }

    // All or nothing: a flagged byte in any quarter leaves all four counts as they were, and the
    // caller has to get the block's line ends from masks instead.
    R15_SSE2 bool count_if_plain(const char* p) {
        const Block b = look_block(p);
        // The quarters are merged first so that a plain block costs one movemask and one branch,
        // not four.
        const __m128i flags = _mm_or_si128(_mm_or_si128(b.q0.flags, b.q1.flags), _mm_or_si128(b.q2.flags, b.q3.flags));
        if (_mm_movemask_epi8(flags) != 0) return false;
        // A line end's 0xFF is -1: subtracting it counts it.
        q0_ = _mm_sub_epi8(q0_, b.q0.line_ends);
        q1_ = _mm_sub_epi8(q1_, b.q1.line_ends);
        q2_ = _mm_sub_epi8(q2_, b.q2.line_ends);
        q3_ = _mm_sub_epi8(q3_, b.q3.line_ends);
        return true;
    }

    R15_SSE2 std::size_t counted() const { return lane_sum(q0_) + lane_sum(q1_) + lane_sum(q2_) + lane_sum(q3_); }

    R15_SSE2 static BlockMasks masks(const char* p) {
        const Block b = look_block(p);
        const std::uint64_t c = mask(b.q0.candidates, b.q1.candidates, b.q2.candidates, b.q3.candidates);
        // Bit i of each mask stands for p[i], so the lowest set bit is the earliest byte, which
        // first_stop relies on. A candidate is flagged too, and is taken out here to leave just
        // the bytes above 0x7F.
        return {mask(b.q0.flags, b.q1.flags, b.q2.flags, b.q3.flags) & ~c, c,
                mask(b.q0.line_ends, b.q1.line_ends, b.q2.line_ends, b.q3.line_ends)};
    }

private:
    // Each byte 0xFF where it holds a line end, and the high bit set where
    // it is above 0x7F or a marker candidate.
    struct Quarter {
        __m128i line_ends;
        __m128i flags;
        __m128i candidates;
    };
    struct Block {
        Quarter q0, q1, q2, q3;
    };

    // The unaligned load is needed whatever p is, since look also loads from p + 1 and p + reach.
    R15_SSE2 R15_SCAN_INLINE static __m128i load(const char* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }

    R15_SSE2 R15_SCAN_INLINE static Quarter look(const char* p) {
        const __m128i bytes = load(p);
        const __m128i lf = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'));
        const __m128i cr = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'));
        const __m128i lf_next = _mm_cmpeq_epi8(load(p + 1), _mm_set1_epi8('\n'));
        // Checks only the marker's two ends, which is cheap for 16 positions at once; text that
        // merely matches at both is still a candidate, and is sorted out in first_stop.
        const __m128i candidates = _mm_and_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(marker_first)),
                                                 _mm_cmpeq_epi8(load(p + reach), _mm_set1_epi8(marker_last)));
        // A byte above 0x7F already has its high bit set, and a candidate's 0xFF adds it, so one
        // movemask of flags finds both.
        return {_mm_or_si128(lf, _mm_andnot_si128(lf_next, cr)), _mm_or_si128(bytes, candidates), candidates};
    }

    R15_SSE2 R15_SCAN_INLINE static Block look_block(const char* p) {
        return {look(p), look(p + 16), look(p + 32), look(p + 48)};
    }

    R15_SSE2 R15_SCAN_INLINE static std::uint64_t bits(__m128i v) {
        return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(v))};
    }

    R15_SSE2 R15_SCAN_INLINE static std::uint64_t mask(__m128i v0, __m128i v1, __m128i v2, __m128i v3) {
        // Byte 3 of the third quarter, p[35], lands on bit 3 + 32 = 35. bits widens to 64 bits
        // before the shifts, which would not fit in an int.
        return bits(v0) | bits(v1) << 16 | bits(v2) << 32 | bits(v3) << 48;
    }

    R15_SSE2 R15_SCAN_INLINE static std::size_t lane_sum(__m128i lanes) {
        // Against zero, the sum of absolute differences is the plain sum of 8 unsigned bytes, at
        // most 8 * 255 = 2040, left in each 64-bit half.
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        return static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
               static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }

    __m128i q0_;
    __m128i q1_;
    __m128i q2_;
    __m128i q3_;
};

}  // namespace

R15_SSE2 Stop scan_sse2(std::string_view lines, std::size_t from) { return scan_blocks<Sse2Lanes>(lines, from); }

}  // namespace scan::kernels
