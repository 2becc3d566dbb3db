// Linux: transparent huge pages, asked for a range. OS calls only.
#include <sys/mman.h>

#include <cstddef>
#include <fstream>

#include "platform/memory_os.h"

namespace platform::os {

std::size_t large_page_size() noexcept {
    // Where the system is set to give them "always" or on "madvise"; under
    // "never" the advice does nothing, and costs only the call.
    std::ifstream size("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size");
    std::size_t bytes = 0;
    return size >> bytes ? bytes : 0;
}

void advise_large_pages(void* begin, std::size_t size) noexcept {
    // Advice: a system that refuses it leaves the memory as it was.
    (void)::madvise(begin, size, MADV_HUGEPAGE);
}

}  // namespace platform::os
