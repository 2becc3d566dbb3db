// Inside the platform layer only: the OS call that cpu_features.cpp stands
// on, one implementation each in cpu_features_posix.cpp and
// cpu_features_win32.cpp.
#pragma once

namespace platform::os {

enum class Instructions { sse2, avx2 };
// Whether the processor has them and the OS saves their registers.
bool offers(Instructions set) noexcept;

}  // namespace platform::os
