// Windows puts a new thread on an idle processor of its own accord, and its
// heap is one for all threads rather than one per thread grown a few pages
// at a time, so a helper is a plain thread. OS calls only.
#include <thread>

#include "platform/helper_threads_os.h"

namespace platform::os {

bool helpers_need_sending_off() noexcept { return false; }
void send_off(std::thread& /*helper*/, unsigned /*index*/) noexcept {}
void let_go() noexcept {}
void make_heap_room() noexcept {}

}  // namespace platform::os
