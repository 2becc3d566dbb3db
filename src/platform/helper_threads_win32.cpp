// Windows puts a new thread on an idle processor of its own accord, and its
// heap is one for all threads rather than one per thread grown a few pages
// at a time, so a helper is a plain thread. OS calls only.
#include <bit>
#include <cstdint>
#include <functional>
#include <thread>
#include <utility>

#include "platform/helper_threads_os.h"
#include "platform/windows_api.h"

namespace platform::os {

bool helpers_need_sending_off() noexcept { return false; }

std::thread start_thread(std::function<void()> body) { return std::thread(std::move(body)); }

void send_off(std::thread& /*helper*/, unsigned /*index*/) noexcept {}
void let_go() noexcept {}
void make_heap_room() noexcept {}  // one process heap, which grows as it likes

unsigned usable_processors() noexcept {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) == 0 || process == 0) return 1;
    return static_cast<unsigned>(std::popcount(static_cast<std::uintptr_t>(process)));
}

// How busy the processors are is not sampled here: the system's counters
// need two readings some time apart.
unsigned runnable_threads() noexcept { return 0; }

}  // namespace platform::os
