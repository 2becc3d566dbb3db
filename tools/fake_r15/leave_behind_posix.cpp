#include <unistd.h>

#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "leave_behind.h"

namespace fake {
namespace {

[[noreturn]] void write_later(int delay_ms, const std::string& text) {
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    const std::string line = text + "\n";
    (void)!::write(STDOUT_FILENO, line.data(), line.size());
    ::_exit(0);
}

}  // namespace

void leave_behind(int delay_ms, const std::string& text, Leaving how, bool /*deaf: inherited*/) {
    std::cout.flush();
    if (::fork() != 0) return;  // not waited for
    if (how == Leaving::orphaned) {
        // The middle process is a program of its own, as one that the
        // benchmark starts in the background: it forks the writer once it
        // is loaded, often after the benchmark has ended, and ends at once.
        const std::string delay = std::to_string(delay_ms);
        ::execl("/proc/self/exe", "fake_r15", "--relay", delay.c_str(), "inherited", text.c_str(), nullptr);
        ::_exit(127);
    }
    if (how != Leaving::in_group) (void)::setsid();
    if (how == Leaving::detached)
        for (int fd = 0; fd < 1024; ++fd)
            if (fd != STDOUT_FILENO) (void)::close(fd);
    write_later(delay_ms, text);
}

bool run_left_behind(int argc, char** argv) {
    if (argc != 5 || std::string(argv[1]) != "--relay") return false;
    if (::fork() == 0) {
        (void)::setsid();
        write_later(std::stoi(argv[2]), argv[4]);
    }
    return true;
}

}  // namespace fake
