// Win32 primitive of the platform layer: OS calls only.
#include "platform/platform.h"
#include "platform/windows_api.h"

namespace platform {

// Windows says yes to AVX2 only where it also saves the AVX registers.
CpuFeatures cpu_features() noexcept {
    return {::IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE) != 0,
            ::IsProcessorFeaturePresent(PF_AVX2_INSTRUCTIONS_AVAILABLE) != 0};
}

}  // namespace platform
