// Called only where the processor has AVX2.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scan/scan_blocks.h"
#include "scan/scan_kernel.h"

#define R15_AVX2 R15_SCAN_TARGET("avx2")

namespace scan::kernels {
namespace {

// A block as two halves of 32 bytes.
class Avx2Lanes {
public:
    // Needed before the first count_if_plain, as the lanes have no initial value, and again before
    // any byte lane could pass 255: a 256th line end in the same lane wraps it to 0.
    R15_AVX2 void clear() { low_ = high_ = _mm256_setzero_si256(); }

    // Counts the block's line ends only if no byte in it is flagged. On false the counts stay
    // untouched, so the same block can go through masks without being counted twice. Reads past
    // the block's 64 bytes, up to reach bytes further.
    R15_AVX2 bool count_if_plain(const char* p) {
        const Half low = look(p);
        const Half high = look(p + 32);
        // movemask takes just the high bit of each byte, so the raw bytes in flags need no
        // comparison with 0x7F.
        if (_mm256_movemask_epi8(_mm256_or_si256(low.flags, high.flags)) != 0) return false;
        // A line end's 0xFF is -1: subtracting it counts it.
        low_ = _mm256_sub_epi8(low_, low.line_ends);
        high_ = _mm256_sub_epi8(high_, high.line_ends);
        return true;
    }

    R15_AVX2 std::size_t counted() const { return lane_sum(low_) + lane_sum(high_); }

    R15_AVX2 static BlockMasks masks(const char* p) {
        const Half low = look(p);
        const Half high = look(p + 32);
        const std::uint64_t candidates = mask(low.candidates, high.candidates);
        // Candidates come out of the first mask because first_stop takes those bits as certain
        // stops, but compares a candidate with the whole marker first.
        return {mask(low.flags, high.flags) & ~candidates, candidates, mask(low.line_ends, high.line_ends)};
    }

private:
    // Each byte 0xFF where it holds a line end, and the high bit set where
    // it is above 0x7F or a marker candidate.
    struct Half {
        __m256i line_ends;
        __m256i flags;
        __m256i candidates;
    };

    R15_AVX2 R15_SCAN_INLINE static __m256i load(const char* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }

    R15_AVX2 R15_SCAN_INLINE static Half look(const char* p) {
        const __m256i bytes = load(p);
        const __m256i lf = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n'));
        const __m256i cr = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r'));
        // Lane i sees byte i + 1, so a CR in the last lane is judged by the byte after the half.
        // In CR LF only the LF counts.
        const __m256i lf_next = _mm256_cmpeq_epi8(load(p + 1), _mm256_set1_epi8('\n'));
        const __m256i candidates = _mm256_and_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(marker_first)),
                                                    _mm256_cmpeq_epi8(load(p + reach), _mm256_set1_epi8(marker_last)));
        // andnot inverts its first operand: a CR stays where no LF follows.
        return {_mm256_or_si256(lf, _mm256_andnot_si256(lf_next, cr)), _mm256_or_si256(bytes, candidates), candidates};
    }

    R15_AVX2 R15_SCAN_INLINE static std::uint64_t mask(__m256i low, __m256i high) {
        // movemask returns an int, negative when byte 31 is set; without the cast to 32 unsigned
        // bits its sign would fill the high half's bits.
        return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(low))} |
               std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32;
    }

    R15_AVX2 R15_SCAN_INLINE static std::size_t lane_sum(__m256i lanes) {
        // Sums each run of 8 byte lanes into a 64-bit one, so that the total can't wrap as a byte
        // would; the four sums are then folded to two and added.
        const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
        const __m128i pair = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
        return static_cast<std::size_t>(_mm_cvtsi128_si64(pair)) +
               static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(pair, pair)));
    }

    __m256i low_;
    __m256i high_;
};

}  // namespace

R15_AVX2 Stop scan_avx2(std::string_view lines, std::size_t from) { return scan_blocks<Avx2Lanes>(lines, from); }

}  // namespace scan::kernels
