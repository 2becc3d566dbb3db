/*
 * Leaves a forked child behind that writes one line to the inherited stdout after a delay.
 */
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "leave_behind.h"

namespace fake {

void leave_behind(int delay_ms, const std::string& text, bool own_group, bool /*deaf: inherited*/) {
    // Flushed before the fork, so that earlier output comes ahead of the child's line.
    std::cout.flush();
    if (::fork() != 0) return;
    if (own_group) (void)::setsid();
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    const std::string line = text + "\n";
    (void)!::write(STDOUT_FILENO, line.data(), line.size());
    ::_exit(0);
}

bool run_left_behind(int /*argc*/, char** /*argv*/) { return false; }

}  // namespace fake
