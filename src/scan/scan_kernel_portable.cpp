#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scan/scan_blocks.h"
#include "scan/scan_kernel.h"

namespace scan::kernels {

// Byte by byte, as plainly as the rules read: the reference for the others.
Stop scan_portable(std::string_view lines, std::size_t from) {
    std::size_t line_ends = 0;
    for (std::size_t i = from; i < lines.size(); ++i) {
        const char c = lines[i];
        if (static_cast<unsigned char>(c) > 0x7F || (c == marker.front() && lines.substr(i, marker.size()) == marker))
            return {i, line_ends};
        if (c == '\n' || (c == '\r' && (i + 1 == lines.size() || lines[i + 1] != '\n'))) ++line_ends;
    }
    return {lines.size(), line_ends};
}

BlockStop first_stop(const char* p, const BlockMasks& m) {
    std::size_t stop = m.high != 0 ? static_cast<std::size_t>(std::countr_zero(m.high)) : block;
    // Most candidates are a stray R and ) at the right distance.
    for (std::uint64_t c = m.candidates; c != 0; c &= c - 1) {
        const auto at = static_cast<std::size_t>(std::countr_zero(c));
        if (at >= stop) break;
        if (std::string_view(p + at, marker.size()) == marker) {
            stop = at;
            break;
        }
    }
    const std::uint64_t before = stop == block ? ~std::uint64_t{0} : (std::uint64_t{1} << stop) - 1;
    return {stop, static_cast<std::size_t>(std::popcount(m.line_ends & before))};
}

}  // namespace scan::kernels
