#include <array>
#include <cstddef>
#include <span>

#include "scan/scan_kernel.h"

namespace scan::kernels {
namespace {

// R15_SCAN_X86: the vector kernels are built (x86 targets only).
// R15_SCAN_WIDEST: 2 for AVX2, 1 for SSE2, 0 for the portable loop; a
// narrower build runs the narrower path in every test.
struct Usable {
    std::array<NamedKernel, 3> kernels{};
    std::size_t count = 0;
};

Usable find_usable() {
    Usable u;
    u.kernels[u.count++] = {"portable", scan_portable};
#if R15_SCAN_X86
    // The compiler's runtime asks the processor, and for AVX2 also whether
    // the system saves its registers (XGETBV), on every system we build for.
    __builtin_cpu_init();
    if (R15_SCAN_WIDEST >= 1 && __builtin_cpu_supports("sse2") != 0) u.kernels[u.count++] = {"sse2", scan_sse2};
    if (R15_SCAN_WIDEST >= 2 && __builtin_cpu_supports("avx2") != 0) u.kernels[u.count++] = {"avx2", scan_avx2};
#endif
    return u;
}

const Usable& usable() {
    static const Usable u = find_usable();
    return u;
}

}  // namespace

std::span<const NamedKernel> usable_kernels() { return {usable().kernels.data(), usable().count}; }

Kernel fastest_kernel() { return usable_kernels().back().kernel; }

}  // namespace scan::kernels
