// Linux: processes as /proc shows them. OS calls only.
#include "platform/posix/process_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::os {

// One process as /proc shows it.
struct RunTree::Process {
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t group = 0;
    bool zombie = false;
};

namespace {

using Process = RunTree::Process;

bool is_pid(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process `/proc/<pid>/stat` tells of; nothing if it has gone meanwhile.
std::optional<Process> read_stat(std::string_view pid) {
    const std::string path = "/proc/" + std::string(pid) + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::array<char, 1024> buffer{};
    const ssize_t n = ::read(fd, buffer.data(), buffer.size() - 1);
    ::close(fd);
    if (n <= 0) return std::nullopt;
    // "pid (name) state parent group ...": the name may hold anything, up to the last ')'.
    const std::string_view stat(buffer.data(), static_cast<std::size_t>(n));
    const auto close_paren = stat.rfind(')');
    if (close_paren == std::string_view::npos) return std::nullopt;
    char state = 0;
    long parent = 0;
    long group = 0;
    if (std::sscanf(buffer.data() + close_paren + 1, " %c %ld %ld", &state, &parent, &group) != 3) return std::nullopt;
    return Process{static_cast<pid_t>(std::stol(std::string(pid))), static_cast<pid_t>(parent),
                   static_cast<pid_t>(group), state == 'Z' || state == 'X'};
}

// Every process that /proc shows; false where there is no /proc.
bool list_processes(std::vector<Process>& found) {
    found.clear();
    DIR* dir = ::opendir("/proc");
    if (dir == nullptr) return false;
    while (const dirent* entry = ::readdir(dir)) {
        if (!is_pid(entry->d_name)) continue;
        if (const auto process = read_stat(entry->d_name)) found.push_back(*process);
    }
    ::closedir(dir);
    return true;
}

}  // namespace

bool reap_children() {
    while (true) {
        const pid_t done = ::waitpid(-1, nullptr, WNOHANG);
        if (done > 0 || (done < 0 && errno == EINTR)) continue;
        return done == 0;
    }
}

std::vector<pid_t> our_children() {
    std::vector<Process> all;
    std::vector<pid_t> children;
    if (!reap_children()) return children;
    (void)list_processes(all);
    for (const auto& p : all)
        if (p.parent == ::getpid()) children.push_back(p.pid);
    return children;
}

RunTree::RunTree(std::vector<pid_t> earlier) : earlier_(std::move(earlier)) {}

// Without children and with the group empty nothing of the run can be
// left: as the subreaper we inherit whatever loses its parent. A look
// through /proc is no snapshot: a process made while it goes may be missed,
// as may the grandchild of one that is seen as a zombie (its child is ours
// by then). So a look that finds a zombie of the run reaps it and looks
// again, and with no children from before the run, only the first rule
// decides.
bool RunTree::gone() {
    while (true) {
        const bool childless = !reap_children();
        const bool group_empty = ::kill(-group_, 0) != 0 && errno == ESRCH;
        if (childless && group_empty) return true;
        if (!group_empty || earlier_.empty()) return false;
        std::vector<Process> all;
        if (!list_processes(all)) return true;  // the group is empty: all that can be told
        if (!members(all).empty()) return false;
        if (!has_ended_member(all)) return true;
    }
}

void RunTree::signal(int sig) {
    (void)::kill(-group_, sig);
    std::vector<Process> all;
    (void)list_processes(all);
    for (const pid_t pid : members(all)) {
        (void)::kill(pid, sig);
        signalled_.emplace_back(sig, pid);
    }
}

void RunTree::signal_new(int sig) {
    std::vector<Process> all;
    (void)list_processes(all);
    for (const pid_t pid : members(all)) {
        const std::pair<int, pid_t> sent{sig, pid};
        if (std::find(signalled_.begin(), signalled_.end(), sent) != signalled_.end()) continue;
        (void)::kill(pid, sig);
        signalled_.push_back(sent);
    }
}

bool RunTree::of_run(const Process& p) const {
    const bool ours = p.parent == ::getpid() && std::find(earlier_.begin(), earlier_.end(), p.pid) == earlier_.end();
    return p.group == group_ || ours;
}

std::vector<pid_t> RunTree::members(const std::vector<Process>& all) const {
    std::vector<pid_t> found;
    for (const auto& p : all)
        if (!p.zombie && of_run(p)) found.push_back(p.pid);
    return found;
}

bool RunTree::has_ended_member(const std::vector<Process>& all) const {
    return std::any_of(all.begin(), all.end(), [this](const Process& p) { return p.zombie && of_run(p); });
}

}  // namespace platform::os
