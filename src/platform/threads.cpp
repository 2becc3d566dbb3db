// A thread of ours, over its system's way of starting one.
#include "platform/threads.h"

#include <functional>
#include <thread>
#include <utility>

#ifdef _WIN32
#include "platform/win32/threads.inc"
#else
#include "platform/posix/threads.inc"
#endif

namespace platform {

std::thread start_thread(std::function<void()> body) { return os::start_thread(std::move(body)); }

}  // namespace platform
