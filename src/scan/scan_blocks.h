// What the vector kernels share: they read the log in blocks of 64 bytes
// and, for a block that is not plain, hand over its bit masks. The loop
// over the blocks is written once, over a kernel's lanes: a class whose
// member functions alone are built for its instruction set.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scan/scan_kernel.h"

// R15_SCAN_TARGET builds one function for an instruction set beyond the
// program's own and leaves every other one without it, inline functions of
// the library that it calls too: a copy of one built for AVX2 could be the
// one the linker keeps. MSVC needs no option for the intrinsics.
#if defined(__GNUC__)
#define R15_SCAN_TARGET(isa) __attribute__((target(isa)))
#define R15_SCAN_INLINE __attribute__((always_inline)) inline
#else
#define R15_SCAN_TARGET(isa)
#define R15_SCAN_INLINE __forceinline
#endif

namespace scan::kernels {

inline constexpr std::size_t block = 64;
// A marker can start in a block only if its last byte, this far on, is
// there: the block is read up to block + reach - 1 bytes on.
inline constexpr std::size_t reach = marker.size() - 1;
// Byte lanes count at most this many blocks before they are summed up.
inline constexpr std::size_t lane_limit = 255;
inline constexpr char marker_first = marker.front();
inline constexpr char marker_last = marker.back();

// Bit i for byte i of the block.
struct BlockMasks {
    std::uint64_t high;        // bytes above 0x7F
    std::uint64_t candidates;  // the marker's first byte, and its last byte where it would end
    std::uint64_t line_ends;
};

struct BlockStop {
    std::size_t at;  // in the block; `block` if nothing in it stops the scan
    std::size_t line_ends;
};

// Compiled without vector instructions of its own, so that it is one and
// the same for every kernel.
BlockStop first_stop(const char* p, const BlockMasks& m);

// The scan, for a kernel whose entry, built for its instruction set, is
// all this is inlined into. `Lanes` counts line ends in byte lanes and has,
// for the block at p:
//   void clear();                      sets the lanes to 0
//   bool count_if_plain(const char* p) false if the block has a byte above
//                                      0x7F or a marker candidate, else
//                                      adds its line ends to the lanes
//   std::size_t counted() const;       the lanes' sum
//   static BlockMasks masks(const char* p);
// Those are built for the instruction set, and no vector crosses a call:
// so the calls that stay at -O0 keep to one ABI, and the optimiser inlines
// them all into the entry.
template <class Lanes>
R15_SCAN_INLINE Stop scan_blocks(std::string_view lines, std::size_t from) {
    const char* const data = lines.data();
    Lanes lanes;
    std::size_t at = from;
    std::size_t line_ends = 0;
    // Blocks whose every read stays inside the lines.
    while (lines.size() - at >= block + reach) {
        const std::size_t blocks = std::min((lines.size() - at - reach) / block, lane_limit);
        lanes.clear();
        std::size_t n = 0;
        while (n < blocks && lanes.count_if_plain(data + at + n * block)) ++n;
        line_ends += lanes.counted();
        at += n * block;
        if (n == blocks) continue;
        const BlockStop stop = first_stop(data + at, Lanes::masks(data + at));
        line_ends += stop.line_ends;
        if (stop.at < block) return {at + stop.at, line_ends};
        at += block;
    }
    const Stop rest = scan_portable(lines, at);
    return {rest.at, line_ends + rest.line_ends};
}

}  // namespace scan::kernels
