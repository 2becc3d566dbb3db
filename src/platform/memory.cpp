// Large pages for memory about to be filled, over memory_os.h.
#include "platform/memory.h"

#include <cstdint>

#include "platform/memory_os.h"

namespace platform {

void prefer_large_pages(void* data, std::size_t size) noexcept {
    static const std::size_t page = os::large_page_size();
    if (page == 0 || size < page) return;
    const auto from = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (from + page - 1) / page * page;
    const std::uintptr_t end = (from + size) / page * page;
    if (end > begin) os::advise_large_pages(static_cast<char*>(data) + (begin - from), end - begin);
}

}  // namespace platform
