// A thread of ours, over its system's way of starting one.
#include "platform/threads.h"

#include <functional>
#include <thread>
#include <utility>

#include "threads.inc"  // the system\'s: posix/ or win32/

namespace platform {

std::thread start_thread(std::function<void()> body) { return os::start_thread(std::move(body)); }

}  // namespace platform
