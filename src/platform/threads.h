// Threads of the program's own beside the main one.
#pragma once

#include <functional>
#include <thread>

namespace platform {

// Runs `body` on a new thread, which takes no signal: signals are the main
// thread's, which waits for them, and one taken by another thread would be
// lost to it. std::system_error if the system has no thread to give.
std::thread start_thread(std::function<void()> body);

}  // namespace platform
