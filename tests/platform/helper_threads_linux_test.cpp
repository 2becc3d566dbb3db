// Linux only: a helper is moved to a processor of its own to start with,
// and must be free to run on any of the process's processors once it runs;
// no thread of ours but the main one takes a signal.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <csignal>
#include <cstddef>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/helper_threads.h"

namespace {

cpu_set_t allowed_here() {
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(::sched_getaffinity(0, sizeof set, &set), 0);
    return set;
}

TEST(StartHelper, LeavesEveryHelperFreeToRunAnywhereItsStarterMay) {
    const cpu_set_t starter = allowed_here();
    // More helpers than processors: the indexes wrap around.
    const std::size_t count = 2 * static_cast<std::size_t>(CPU_COUNT(&starter)) + 3;
    std::vector<cpu_set_t> seen(count);
    std::vector<std::thread::id> where(count);
    std::vector<std::thread> helpers;
    for (std::size_t i = 0; i < count; ++i)
        helpers.push_back(platform::start_helper(
            [&seen, &where, i] {
                seen[i] = allowed_here();
                where[i] = std::this_thread::get_id();
            },
            static_cast<unsigned>(i)));
    for (std::thread& helper : helpers) helper.join();
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_TRUE(CPU_EQUAL(&seen[i], &starter)) << "helper " << i << " may run on " << CPU_COUNT(&seen[i])
                                                   << " processors, its starter on " << CPU_COUNT(&starter);
        EXPECT_NE(where[i], std::thread::id()) << "helper " << i << " never ran";
        EXPECT_NE(where[i], std::this_thread::get_id()) << i;
    }
}

}  // namespace

namespace {

bool blocks(const sigset_t& mask, int sig) { return sigismember(&mask, sig) == 1; }

sigset_t mask_here() {
    sigset_t mask;
    sigemptyset(&mask);
    EXPECT_EQ(::pthread_sigmask(SIG_SETMASK, nullptr, &mask), 0);
    return mask;
}

// The main thread waits for SIGCHLD and the interrupts; a thread of ours
// that took one would lose it to the main thread, which would wait on.
// Faults are each thread's own.
TEST(StartThread, GivesTheNewThreadNoSignalAndLeavesTheStartersMaskAsItWas) {
    const sigset_t before = mask_here();
    ASSERT_FALSE(blocks(before, SIGCHLD));
    sigset_t seen;
    sigemptyset(&seen);
    for (auto start : {+[](std::function<void()> body) { return platform::start_thread(std::move(body)); },
                       +[](std::function<void()> body) { return platform::start_helper(std::move(body), 0); }}) {
        start([&seen] { seen = mask_here(); }).join();
        for (const int sig : {SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1})
            EXPECT_TRUE(blocks(seen, sig)) << "a new thread takes signal " << sig;
        // A fault's signal held back would end the process instead of
        // reaching whatever handles it.
        for (const int sig : {SIGBUS, SIGSEGV})
            EXPECT_FALSE(blocks(seen, sig)) << "a new thread holds back signal " << sig;
        const sigset_t after = mask_here();
        for (const int sig : {SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1})
            EXPECT_EQ(blocks(after, sig), blocks(before, sig)) << "the starter's mask changed for signal " << sig;
    }
}

}  // namespace
