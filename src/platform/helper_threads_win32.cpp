// Windows primitive of the platform layer: helper threads. Windows puts a
// new thread on an idle processor of its own accord, and its heap is one
// for all threads rather than one per thread grown a few pages at a time,
// so a helper is a plain thread.
#include <utility>

#include "platform/helper_threads.h"

namespace platform {

std::thread start_helper(std::function<void()> body, unsigned /*index*/) { return std::thread(std::move(body)); }

}  // namespace platform
