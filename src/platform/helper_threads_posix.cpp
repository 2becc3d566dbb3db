// Linux queues a new thread behind the one that started it until its next
// balancing, so a helper is sent off to a processor of its own first and
// let go to any once it runs. OS calls only.
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/helper_threads_os.h"

namespace platform::os {
namespace {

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

}  // namespace

bool helpers_need_sending_off() noexcept { return true; }

std::thread start_thread(std::function<void()> body) {
    // A new thread inherits its starter's mask, so the starter holds every
    // signal back for as long as it takes to start one: all but those that
    // a fault raises in the thread itself, a blocked one of which would end
    // the process at once, whatever handles it.
    sigset_t held;
    sigset_t before;
    sigfillset(&held);
    for (const int fault : {SIGBUS, SIGSEGV, SIGFPE, SIGILL, SIGTRAP}) sigdelset(&held, fault);
    (void)::pthread_sigmask(SIG_SETMASK, &held, &before);
    try {
        std::thread thread(std::move(body));
        (void)::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return thread;
    } catch (...) {
        (void)::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        throw;
    }
}

void send_off(std::thread& helper, unsigned index) noexcept {
    const Processors& p = processors();
    if (p.others.empty()) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(static_cast<std::size_t>(p.others[index % p.others.size()]), &one);
    (void)::pthread_setaffinity_np(helper.native_handle(), sizeof one, &one);
}

void let_go() noexcept {
    const Processors& p = processors();
    if (!p.others.empty()) (void)::pthread_setaffinity_np(::pthread_self(), sizeof p.allowed, &p.allowed);
}

// glibc grows a thread's own heap a few pages at a time, and each growth
// changes the process's memory map: it waits for the other threads' page
// faults and flushes their processors' address caches. So a helper makes
// room at once for what its share of the work holds, and keeps it (see
// keep_freed_memory).
void make_heap_room() noexcept {
#ifdef __GLIBC__
    constexpr std::size_t room = std::size_t{4} << 20;
    void* volatile block = std::malloc(room);  // volatile: not to be left out as unused
    std::free(block);
#endif
}

unsigned usable_processors() noexcept {
    cpu_set_t allowed;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 1;
    return static_cast<unsigned>(std::max(CPU_COUNT(&allowed), 1));
}

// The fourth field of /proc/loadavg, "running/all".
unsigned runnable_threads() noexcept {
    const int fd = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::array<char, 128> text{};
    const ssize_t n = ::read(fd, text.data(), text.size());
    (void)::close(fd);
    if (n <= 0) return 0;
    const std::string_view fields(text.data(), static_cast<std::size_t>(n));
    const std::size_t slash = fields.find('/');
    const std::size_t space = slash == std::string_view::npos ? slash : fields.rfind(' ', slash);
    if (space == std::string_view::npos) return 0;
    unsigned running = 0;
    (void)std::from_chars(fields.data() + space + 1, fields.data() + slash, running);
    return running;
}

}  // namespace platform::os
