// Memory that the program is about to fill in one go.
#pragma once

#include <cstddef>

namespace platform {

// Asks that the untouched memory at [data, data + size) come in large
// pages where the system gives them: filling an array of 8 MB then takes a
// few faults instead of one for every 4 KiB (4 ms against under 1 on
// Linux). The whole large pages inside the range only; nothing changes
// where the system has none, and nothing can fail.
void prefer_large_pages(void* data, std::size_t size) noexcept;

}  // namespace platform
