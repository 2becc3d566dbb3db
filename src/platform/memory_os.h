// Inside the platform layer only: the OS calls that memory.cpp stands on,
// one implementation each in memory_posix.cpp and memory_win32.cpp.
#pragma once

#include <cstddef>

namespace platform::os {

// The size of a large page of ordinary memory; 0 where there are none to
// be had without privileges.
std::size_t large_page_size() noexcept;
// Asks for large pages at [begin, begin + size), whole large pages.
void advise_large_pages(void* begin, std::size_t size) noexcept;

}  // namespace platform::os
