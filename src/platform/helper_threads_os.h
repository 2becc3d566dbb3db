// Inside the platform layer only: the OS calls that helper_threads.cpp
// stands on, one implementation each in helper_threads_posix.cpp and
// helper_threads_win32.cpp. A system that refuses one leaves the helper as
// it was.
#pragma once

#include <functional>
#include <thread>

namespace platform::os {

// Whether a new thread needs sending off to a processor of its own to be
// at work at once.
bool helpers_need_sending_off() noexcept;
// Moves a helper that hasn't run yet to a processor of its own (while
// there are enough): helper `index` to the index-th after the starter's.
void send_off(std::thread& helper, unsigned index) noexcept;
// Lets the calling helper run anywhere it may again.
void let_go() noexcept;
// Makes room at once in the calling thread's heap for its share of the work.
void make_heap_room() noexcept;
// A new thread running `body`, which takes no signal: signals are the main
// thread's, which waits for them, and one taken by another thread would be
// lost to it. std::system_error if the system has no thread to give.
std::thread start_thread(std::function<void()> body);
// The processors this process may run on; at least 1.
unsigned usable_processors() noexcept;
// The threads that run or wait for a processor right now, over the whole
// system, the caller counted in; 0 where that isn't known.
unsigned runnable_threads() noexcept;

}  // namespace platform::os
