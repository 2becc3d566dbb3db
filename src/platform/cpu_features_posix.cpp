// Linux: what the compiler's runtime asks the processor, which also checks
// that the OS saves the AVX registers (XGETBV).
#include "platform/cpu_features_os.h"

namespace platform::os {

bool offers(Instructions set) noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return set == Instructions::sse2 ? __builtin_cpu_supports("sse2") != 0 : __builtin_cpu_supports("avx2") != 0;
#else
    (void)set;
    return false;
#endif
}

}  // namespace platform::os
