// Windows: large pages need a privilege that users don't hold, and memory
// that asks for them from the start, so ordinary memory has none here.
#include "platform/memory_os.h"

namespace platform::os {

std::size_t large_page_size() noexcept { return 0; }

void advise_large_pages(void* /*begin*/, std::size_t /*size*/) noexcept {}

}  // namespace platform::os
