// POSIX primitive of the platform layer: helper threads.
#include <atomic>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "platform/helper_threads.h"

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

namespace platform {
namespace {

#ifdef __linux__
// The processors this process may use, and those other than the one the
// main thread ran on, in turn after it, as they were at the first start.
struct Processors {
    cpu_set_t allowed{};
    std::vector<int> others;
};

const Processors& processors() {
    static const Processors found = [] {
        Processors p;
        const int home = ::sched_getcpu();
        if (home < 0 || ::sched_getaffinity(0, sizeof p.allowed, &p.allowed) != 0) return Processors{};
        for (int step = 1; step < CPU_SETSIZE; ++step) {
            const int cpu = (home + step) % CPU_SETSIZE;
            if (CPU_ISSET(static_cast<std::size_t>(cpu), &p.allowed)) p.others.push_back(cpu);
        }
        return p;
    }();
    return found;
}

// Moves a thread that hasn't run yet to a processor of its own (while
// there are enough): helper `index` to the index-th after the main one's.
// A system that refuses leaves it queued as before.
void send_off(std::thread& helper, unsigned index) {
    const Processors& p = processors();
    if (p.others.empty()) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(static_cast<std::size_t>(p.others[index % p.others.size()]), &one);
    (void)::pthread_setaffinity_np(helper.native_handle(), sizeof one, &one);
}

// Lets the calling helper run anywhere it may again.
void let_go() {
    const Processors& p = processors();
    if (!p.others.empty()) (void)::pthread_setaffinity_np(::pthread_self(), sizeof p.allowed, &p.allowed);
}
#else
void send_off(std::thread& /*helper*/, unsigned /*index*/) {}
void let_go() {}
#endif

// glibc grows a thread's own heap a few pages at a time, and each growth
// changes the process's memory map, which held up the other helpers' page
// faults for milliseconds. So each helper makes room at once for what its
// share of the work will hold, and keeps it (nothing freed is handed back
// to the system; see init_process).
void make_heap_room() {
#ifdef __GLIBC__
    constexpr std::size_t room = std::size_t{4} << 20;
    void* volatile block = std::malloc(room);  // volatile: not to be left out as unused
    std::free(block);
#endif
}

}  // namespace

std::thread start_helper(std::function<void()> body, unsigned index) {
    // The helper lets go only once it has been sent off: the other way
    // round, it would stay on one processor for good.
    auto sent = std::make_shared<std::atomic<bool>>(false);
    std::thread helper([sent, body = std::move(body)] {
        sent->wait(false);
        let_go();
        make_heap_room();
        body();
    });
    send_off(helper, index);
    sent->store(true);
    sent->notify_one();
    return helper;
}

}  // namespace platform
