// Starting the threads that help with the log's work, so that each is at
// work within a fraction of a millisecond rather than a scheduler's tick.
#pragma once

#include <functional>
#include <thread>

namespace platform {

// Runs `body` on a new thread, the `index`th helper (from 0) of the main
// thread. std::system_error if the system has no thread to give.
//
// Linux queues a new thread behind the one that started it until its next
// balancing, which took 1-4 ms on a busy virtual machine while the starter
// scanned; so there a helper is first moved to a processor of its own and
// let go to any once it runs.
std::thread start_helper(std::function<void()> body, unsigned index);

// Runs `body` on a new thread of the program's own, which takes no signal
// (they are the main thread's to wait for). std::system_error if the system
// has no thread to give.
std::thread start_thread(std::function<void()> body);

// The processors this process may run on: at least 1.
unsigned usable_processors();

}  // namespace platform
