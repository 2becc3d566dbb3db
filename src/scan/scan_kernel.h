// The inner loop of the log scan: it runs over complete lines until the
// first byte that needs a closer look, counting the line ends it passes.
// One portable version, the reference, and vector versions of it, chosen
// by what the processor offers.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace scan {

inline constexpr std::string_view marker = "Rendering (Multiple CPU)";

namespace kernels {

struct Stop {
    // The first position, from where the scan began, that holds a byte
    // above 0x7F or the start of a marker; the size if none does.
    std::size_t at;
    // Line ends before it: every LF, and every CR not followed by an LF
    // (a CR at the very end stands alone).
    std::size_t line_ends;
};

using Kernel = Stop (*)(std::string_view lines, std::size_t from);

Stop scan_portable(std::string_view lines, std::size_t from);
// Only where the processor has the instructions.
Stop scan_sse2(std::string_view lines, std::size_t from);
Stop scan_avx2(std::string_view lines, std::size_t from);

struct NamedKernel {
    const char* name;
    Kernel kernel;
};

// The kernels this processor can run, the portable one first and the
// fastest last.
std::span<const NamedKernel> usable_kernels();
Kernel fastest_kernel();

}  // namespace kernels
}  // namespace scan
