// Linux only: no thread of ours but the main one takes a signal.
#include <gtest/gtest.h>
#include <pthread.h>

#include <csignal>
#include <thread>

#include "platform/threads.h"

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
    platform::start_thread([&seen] { seen = mask_here(); }).join();
    for (const int sig : {SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1})
        EXPECT_TRUE(blocks(seen, sig)) << "a new thread takes signal " << sig;
    // A fault's signal held back would end the process instead of
    // reaching whatever handles it.
    for (const int sig : {SIGBUS, SIGSEGV}) EXPECT_FALSE(blocks(seen, sig)) << "a new thread holds back signal " << sig;
    const sigset_t after = mask_here();
    for (const int sig : {SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1})
        EXPECT_EQ(blocks(after, sig), blocks(before, sig)) << "the starter's mask changed for signal " << sig;
}

}  // namespace
