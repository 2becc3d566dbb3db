// POSIX primitive of the platform layer: what the compiler asks the processor.
#include "platform/platform.h"

namespace platform {

CpuFeatures cpu_features() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    // Also checks that the OS saves the AVX registers (XGETBV).
    __builtin_cpu_init();
    return {__builtin_cpu_supports("sse2") != 0, __builtin_cpu_supports("avx2") != 0};
#else
    return {};
#endif
}

}  // namespace platform
