// The vector instructions the scan may use, over cpu_features_os.h.
#include "platform/cpu_features_os.h"
#include "platform/platform.h"

namespace platform {

CpuFeatures cpu_features() noexcept { return {os::offers(os::Instructions::sse2), os::offers(os::Instructions::avx2)}; }

}  // namespace platform
