// What the vector kernels share: they read the log in blocks of 64 bytes
// and, for a block that is not plain, hand over its bit masks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scan/scan_kernel.h"

namespace scan::kernels {

inline constexpr std::size_t block = 64;
// A marker can start in a block only if its last byte, this far on, is
// there: the block is read up to block + reach - 1 bytes on.
inline constexpr std::size_t reach = marker.size() - 1;
// Byte lanes count at most this many blocks before they are summed up.
inline constexpr std::size_t lane_limit = 255;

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

}  // namespace scan::kernels
