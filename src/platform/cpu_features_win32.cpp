// Windows says yes to AVX2 only where it also saves the AVX registers.
// OS calls only.
#include "platform/cpu_features_os.h"
#include "platform/win32/windows_api.h"

namespace platform::os {

bool offers(Instructions set) noexcept {
    return ::IsProcessorFeaturePresent(set == Instructions::sse2 ? PF_XMMI64_INSTRUCTIONS_AVAILABLE
                                                                 : PF_AVX2_INSTRUCTIONS_AVAILABLE) != 0;
}

}  // namespace platform::os
