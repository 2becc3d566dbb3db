// POSIX primitives of the platform layer (Linux, macOS): OS calls only,
// each giving back the OS's reason. What to do with them, and every
// report, is in platform.cpp, shared with Windows.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/os_primitives.h"
#include "platform/os_reason.h"
#include "platform/platform.h"
#include "text/utf8.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): not declared on every POSIX system

namespace platform {
namespace {

std::string reason(int error) { return os_reason(error); }

int fd_of(os::File file) { return static_cast<int>(file); }

// Signals that we ignore so that the failed write behind them is reported.
constexpr std::array<int, 2> quiet_signals{SIGPIPE, SIGXFSZ};

// Interrupts end the program, acted on where it waits: the prompt's read
// and the run's wait.
constexpr std::array<int, 3> interrupt_signals{SIGINT, SIGTERM, SIGHUP};

bool is_interrupt(int sig) {
    return std::find(interrupt_signals.begin(), interrupt_signals.end(), sig) != interrupt_signals.end();
}

sigset_t interrupt_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : interrupt_signals) sigaddset(&set, sig);
    return set;
}

// The interrupts that end us: those not ignored by whoever started us.
sigset_t& handled_interrupts() {
    static sigset_t set = [] {
        sigset_t empty;
        sigemptyset(&empty);
        return empty;
    }();
    return set;
}

// Holds the given signals back for the object's lifetime.
class SignalsHeld {
public:
    explicit SignalsHeld(const sigset_t& set) {
        // Can't fail with a valid `how`; the result is the old mask.
        (void)::sigprocmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsHeld() { (void)::sigprocmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    const sigset_t& old() const { return old_; }

private:
    sigset_t old_{};
};

// The interrupt that came, for the main thread to act on. The handler does
// nothing else: whatever stops, reports and ends is ordinary code.
volatile std::sig_atomic_t pending = 0;

// C++ linkage in an anonymous namespace: not exported, and a valid handler
// for the compilers we build with.
void on_interrupt(int sig) { pending = sig; }

const char* signal_name(int sig) noexcept {
    switch (sig) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGQUIT:
            return "SIGQUIT";
        default:
            return "SIGHUP";
    }
}

// The child gets default handling of the quiet signals back, the signal
// mask we had before holding signals back, and optionally a process group
// of its own.
class SpawnAttributes {
public:
    explicit SpawnAttributes(const sigset_t* mask = nullptr, bool own_group = false) {
        if (const int e = posix_spawnattr_init(&attr_); e != 0) {
            error_ = "准备启动属性失败：" + reason(e);
            return;
        }
        ready_ = true;
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int sig : quiet_signals) sigaddset(&defaults, sig);
        int flags = POSIX_SPAWN_SETSIGDEF;
        check(posix_spawnattr_setsigdefault(&attr_, &defaults), "恢复默认信号处理");
        if (mask != nullptr) {
            check(posix_spawnattr_setsigmask(&attr_, mask), "设置信号屏蔽");
            flags |= POSIX_SPAWN_SETSIGMASK;
        }
        if (own_group) {
            check(posix_spawnattr_setpgroup(&attr_, 0), "设置进程组");
            flags |= POSIX_SPAWN_SETPGROUP;
        }
        check(posix_spawnattr_setflags(&attr_, static_cast<short>(flags)), "设置启动标志");
    }
    ~SpawnAttributes() {
        if (ready_) (void)posix_spawnattr_destroy(&attr_);  // fails only for an object never made
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    const posix_spawnattr_t* get() const { return &attr_; }
    // The first step that failed, with its reason.
    const os::Error& error() const { return error_; }

private:
    void check(int e, const char* step) {
        if (e != 0 && !error_) error_ = std::string(step) + "失败：" + reason(e);
    }
    posix_spawnattr_t attr_{};
    bool ready_ = false;
    os::Error error_;
};

std::vector<char*> argv_for(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// One process as /proc shows it.
struct Process {
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t group = 0;
    bool zombie = false;
};

// Every process that /proc shows; false where there is no /proc.
bool list_processes(std::vector<Process>& found) {
    found.clear();
    DIR* dir = ::opendir("/proc");
    if (dir == nullptr) return false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const std::string path = "/proc/" + std::string(name) + "/stat";
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        std::array<char, 1024> buffer{};
        const ssize_t n = ::read(fd, buffer.data(), buffer.size() - 1);
        ::close(fd);
        if (n <= 0) continue;
        // "pid (name) state parent group ...": the name may hold anything, up to the last ')'.
        const std::string_view stat(buffer.data(), static_cast<std::size_t>(n));
        const auto close_paren = stat.rfind(')');
        if (close_paren == std::string_view::npos) continue;
        char state = 0;
        long parent = 0;
        long group = 0;
        if (std::sscanf(buffer.data() + close_paren + 1, " %c %ld %ld", &state, &parent, &group) != 3) continue;
        found.push_back({static_cast<pid_t>(std::stol(std::string(name))), static_cast<pid_t>(parent),
                         static_cast<pid_t>(group), state == 'Z' || state == 'X'});
    }
    ::closedir(dir);
    return true;
}

// Reaps every child that has ended; false if we have no children left.
bool reap_children() {
    while (true) {
        const pid_t done = ::waitpid(-1, nullptr, WNOHANG);
        if (done > 0 || (done < 0 && errno == EINTR)) continue;
        return done == 0;
    }
}

// Our children right now (from /proc; none where it is missing).
std::vector<pid_t> our_children() {
    std::vector<Process> all;
    std::vector<pid_t> children;
    if (!reap_children()) return children;
    (void)list_processes(all);
    for (const auto& p : all)
        if (p.parent == ::getpid()) children.push_back(p.pid);
    return children;
}

// A benchmark run's processes: its process group, and whatever of it left
// the group but, with us as child subreaper, became our child when its
// parent ended. Children we had before the run are not of it.
class RunTree {
public:
    explicit RunTree(std::vector<pid_t> earlier) : earlier_(std::move(earlier)) {}
    void set_group(pid_t group) { group_ = group; }

    // Reaps what has ended; true if nothing of the run is left. Without
    // children and with the group empty nothing can be (anything that left
    // the group has become our child by the time its parent is gone), which
    // spares the look through /proc after a run that left nothing.
    bool gone() {
        const bool childless = !reap_children();
        const bool group_empty = ::kill(-group_, 0) != 0 && errno == ESRCH;
        if (childless && group_empty) return true;
        std::vector<Process> all;
        if (!list_processes(all)) return group_empty;
        return members(all).empty();
    }

    void signal(int sig) {
        (void)::kill(-group_, sig);
        std::vector<Process> all;
        (void)list_processes(all);
        for (const pid_t pid : members(all)) (void)::kill(pid, sig);
    }

private:
    std::vector<pid_t> members(const std::vector<Process>& all) const {
        std::vector<pid_t> found;
        for (const auto& p : all) {
            if (p.zombie) continue;
            const bool ours =
                p.parent == ::getpid() && std::find(earlier_.begin(), earlier_.end(), p.pid) == earlier_.end();
            if (p.group == group_ || ours) found.push_back(p.pid);
        }
        return found;
    }

    std::vector<pid_t> earlier_;
    pid_t group_ = 0;
};

// Waits up to `timeout` (forever if negative) for a signal of `set`, which
// is held back; returns it, or 0 after the timeout.
int wait_signal(const sigset_t& set, std::chrono::milliseconds timeout) {
    siginfo_t info{};
    int sig = 0;
    if (timeout.count() < 0) {
        sig = ::sigwaitinfo(&set, &info);
    } else {
        const timespec limit{static_cast<time_t>(timeout.count() / 1000),
                             static_cast<long>(timeout.count() % 1000) * 1'000'000};
        sig = ::sigtimedwait(&set, &info, &limit);
    }
    return sig < 0 ? 0 : sig;
}

// Our controlling terminal if we are in its foreground, else -1. There the
// benchmark gets the foreground for its run, so that it uses the terminal
// as it would in our own process group.
int foreground_terminal() {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::tcgetpgrp(fd) != ::getpgrp()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void give_terminal(int terminal, pid_t group) {
    if (terminal < 0) return;
    // From the background tcsetpgrp raises SIGTTOU unless that is held back.
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    const SignalsHeld held(ttou);
    (void)::tcsetpgrp(terminal, group);
}

// The benchmark was stopped by job control (Ctrl-Z, or reading the terminal
// from the background): we stop too, as we would have in one process group,
// and carry it on when we are carried on.
void follow_stop(int& terminal, pid_t group) {
    give_terminal(terminal, ::getpgrp());
    if (terminal >= 0) ::close(terminal);
    struct sigaction tstp {};
    (void)::sigaction(SIGTSTP, nullptr, &tstp);
    (void)::raise(tstp.sa_handler == SIG_IGN ? SIGSTOP : SIGTSTP);
    terminal = foreground_terminal();
    give_terminal(terminal, group);
    (void)::kill(-group, SIGCONT);
}

// Waits for the child, retrying when a signal interrupts the wait.
int wait_for(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

// The fd of the working directory, locked for as long as we run.
int claimed_directory = -1;

}  // namespace

void init_process() {
    // A closed pipe on stdout, or a file grown past the size limit, becomes
    // a write error that we report, not a silent death by signal.
    for (const int sig : quiet_signals) (void)std::signal(sig, SIG_IGN);  // valid signals: can't fail
    // Inherited as ignored, SIGCHLD would make the kernel reap our children
    // before we can wait for them.
    (void)std::signal(SIGCHLD, SIG_DFL);
#ifdef __linux__
    // What a benchmark leaves running becomes ours, not init's, so that we
    // can end it; without it (an old kernel) it is ended as far as we see it.
    (void)::prctl(PR_SET_CHILD_SUBREAPER, 1);
#endif
#ifdef __GLIBC__
    // Memory handed back to the system while the scan's threads run costs
    // each processor that runs one of them a flush of its address cache,
    // an interrupt apiece on a virtual machine: freeing the log's report
    // lines took 0.15-0.4 ms that way. This program lives for seconds, so
    // it keeps what it frees for reuse and maps nothing on its own.
    (void)::mallopt(M_TRIM_THRESHOLD, 1 << 30);
    (void)::mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    action.sa_mask = interrupt_set();
    action.sa_flags = 0;  // no SA_RESTART: a blocking call returns with EINTR, to act on it
    for (const int sig : interrupt_signals) {
        struct sigaction old {};
        // An interrupt ignored by whoever started us (nohup, say) stays ignored.
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        if (::sigaction(sig, &action, nullptr) == 0) sigaddset(&handled_interrupts(), sig);
    }
}

namespace os {

// ---- Standard streams

Error write_all(File file, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd_of(file), data.data(), data.size());
        if (n < 0) {
            // A blocked write gives way to an interrupt, which is then acted on.
            if (errno == EINTR && pending == 0) continue;
            return reason(errno);
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return std::nullopt;
}

Error write_stdout(std::string_view utf8) { return write_all(STDOUT_FILENO, utf8); }

void write_stderr(std::string_view utf8) noexcept {
    // Nothing sensible is left to do with an error while reporting one.
    while (!utf8.empty()) {
        const ssize_t n = ::write(STDERR_FILENO, utf8.data(), utf8.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        utf8.remove_prefix(static_cast<std::size_t>(n));
    }
}

Read read_console_line(std::string& /*line*/, Error& /*error*/) { return Read::not_console; }

Read read_stdin_byte(char& byte, Error& error) {
    // Interrupts are let in only while waiting, so none can slip in between
    // the look at `pending` and the wait.
    const SignalsHeld held(handled_interrupts());
    if (pending != 0) return Read::interrupted;
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(STDIN_FILENO, &ready);
    if (::pselect(STDIN_FILENO + 1, &ready, nullptr, nullptr, nullptr, &held.old()) < 0) {
        if (errno == EINTR) return Read::interrupted;
        // Where stdin can't be waited for, the read below tells what it is.
    }
    const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
    if (n < 0) {
        if (errno == EINTR) return Read::interrupted;
        error = reason(errno);
        return Read::failed;
    }
    return n == 0 ? Read::end : Read::got;
}

// ---- Interrupts

int pending_interrupt() noexcept { return pending; }

std::string interrupt_name(int interrupt) { return std::string("信号 ") + signal_name(interrupt); }

void end_by(int interrupt) noexcept {
    // Dies by the signal itself, so that the caller sees how we ended.
    (void)::signal(interrupt, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, interrupt);
    (void)::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    (void)::raise(interrupt);
    ::_exit(128 + interrupt);
}

void lock_state() noexcept {}
void unlock_state() noexcept {}

// ---- Files

Kind kind_of(File file, Error& error) {
    struct stat info {};
    if (::fstat(fd_of(file), &info) != 0) {
        error = reason(errno);
        return Kind::other;
    }
    if (S_ISREG(info.st_mode)) return Kind::disk;
    if (S_ISFIFO(info.st_mode)) return Kind::pipe;
    if (S_ISCHR(info.st_mode)) return Kind::character;
    if (S_ISDIR(info.st_mode)) return Kind::directory;
    return Kind::other;
}

std::string directory_reason() { return reason(EISDIR); }

File open_input(const std::string& path, Error& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) error = reason(errno);
    return fd < 0 ? no_file : fd;
}

Error make_blocking(File file) {
    if (::fcntl(fd_of(file), F_SETFL, 0) != 0) return reason(errno);
    return std::nullopt;
}

std::uint64_t disk_size(File file) {
    struct stat info {};
    if (::fstat(fd_of(file), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

std::size_t read_at(File file, std::uint64_t offset, char* buffer, std::size_t size, Error& error) {
    while (true) {
        const ssize_t n = ::pread(fd_of(file), buffer, size, static_cast<off_t>(offset));
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) {
            error = reason(errno);
            return 0;
        }
    }
}

Error seek(File file, std::uint64_t offset) {
    if (::lseek(fd_of(file), static_cast<off_t>(offset), SEEK_SET) < 0) return reason(errno);
    return std::nullopt;
}

std::size_t read_some(File file, char* buffer, std::size_t size, Error& error) {
    while (true) {
        const ssize_t n = ::read(fd_of(file), buffer, size);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) {
            error = reason(errno);
            return 0;
        }
    }
}

Error close_file(File file) {
    if (::close(fd_of(file)) != 0 && errno != EINTR) return reason(errno);
    return std::nullopt;
}

File open_log(const std::string& path, bool truncate, Error& error) {
    // Without blocking, so that a FIFO nobody reads can't hang us.
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | (truncate ? O_TRUNC : 0);
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) error = reason(errno);
    return fd < 0 ? no_file : fd;
}

Error finish_log(File& file, bool /*truncate*/) {
    // Blocking again, as the benchmark expects; still appending.
    if (::fcntl(fd_of(file), F_SETFL, O_APPEND) != 0) return reason(errno);
    return std::nullopt;
}

File create_new(const std::string& path, bool& exists, Error& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    exists = errno == EEXIST;
    error = reason(errno);
    return no_file;
}

Error flush_to_disk(File file) {
    if (::fsync(fd_of(file)) != 0) return reason(errno);
    return std::nullopt;
}

Error rename_replacing(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return reason(errno);
    return std::nullopt;
}

void remove_file(const std::string& path) noexcept {
    // Cleaning up after a failure that is reported instead.
    (void)::unlink(path.c_str());
}

bool unpredictable_bytes(unsigned char* bytes, std::size_t count) noexcept { return ::getentropy(bytes, count) == 0; }

std::uint64_t process_id() noexcept { return static_cast<std::uint64_t>(::getpid()); }

// ---- The working directory

Claim claim_directory(Error& error) {
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder we can't open or a file system without locks: unguarded.
    if (fd < 0) return Claim::unguarded;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        claimed_directory = fd;
        return Claim::held;
    }
    const int e = errno;
    (void)::close(fd);  // a descriptor only read: nothing to lose
    if (e != EWOULDBLOCK) return Claim::unguarded;
    error = reason(e);
    return Claim::taken;
}

Error current_directory(std::string& path) {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return reason(errno);
        buffer.resize(buffer.size() * 2);
    }
    path = buffer.data();
    return std::nullopt;
}

// ---- A benchmark run

// Interrupts and the children's news are taken in turn while a run lasts,
// never by a handler in the middle of a step.
struct Run {
    sigset_t waited = [] {
        sigset_t set = handled_interrupts();
        sigaddset(&set, SIGCHLD);
        return set;
    }();
    SignalsHeld held{waited};
    RunTree tree{our_children()};
    int terminal = foreground_terminal();
    pid_t pid = 0;
};

void RunEnd::operator()(Run* run) const noexcept {
    give_terminal(run->terminal, ::getpgrp());
    if (run->terminal >= 0) (void)::close(run->terminal);
    delete run;  // NOLINT(cppcoreguidelines-owning-memory): the deleter of RunPtr
}

RunPtr start_run(const std::string& program, const std::vector<std::string>& args, File log,
                 const std::string& /*log_path*/, Error& error) {
    RunPtr run(new Run());
    const SpawnAttributes attributes(&run->held.old(), true);
    if (attributes.error()) {
        error = attributes.error();
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    if (const int e = posix_spawn_file_actions_init(&actions); e != 0) {
        error = "准备文件操作失败：" + reason(e);
        return nullptr;
    }
    int e = posix_spawn_file_actions_adddup2(&actions, fd_of(log), STDOUT_FILENO);
    if (e != 0) {
        error = "将标准输出接到结果日志失败：" + reason(e);
    } else {
        std::vector<char*> argv = argv_for(program, args);
        e = ::posix_spawn(&run->pid, program.c_str(), &actions, attributes.get(), argv.data(), environ);
        if (e != 0) error = reason(e);
    }
    (void)posix_spawn_file_actions_destroy(&actions);  // fails only for an object never made
    if (e != 0) return nullptr;
    run->tree.set_group(run->pid);
    give_terminal(run->terminal, run->pid);
    return run;
}

int wait_benchmark(Run& run) {
    int interrupted = 0;
    while (interrupted == 0) {
        // One that came between our last look and holding interrupts back.
        if (pending != 0) {
            interrupted = pending;
            break;
        }
        int status = 0;
        const pid_t done = ::waitpid(run.pid, &status, WNOHANG | WUNTRACED);
        if (done == run.pid && WIFSTOPPED(status)) {
            const int stop = WSTOPSIG(status);
            if (stop == SIGTSTP || stop == SIGTTIN || stop == SIGTTOU) follow_stop(run.terminal, run.pid);
            continue;
        }
        if (done == run.pid || (done < 0 && errno != EINTR)) {
            // With the terminal the benchmark got Ctrl-C in our stead.
            if (run.terminal >= 0 && done == run.pid && WIFSIGNALED(status)) {
                const int sig = WTERMSIG(status);
                if (sig == SIGINT || sig == SIGQUIT || sig == SIGHUP) interrupted = sig;
            }
            break;
        }
        const int sig = wait_signal(run.waited, std::chrono::milliseconds{-1});
        if (is_interrupt(sig)) interrupted = sig;
    }
    return interrupted;
}

bool run_left_something(Run& run) { return !run.tree.gone(); }

void ask_to_end(Run& run, int interrupt) {
    // The same signal as ours for an interrupted run, a polite SIGTERM for
    // what an ended one left behind; SIGCONT for the stopped.
    run.tree.signal(interrupt != 0 ? interrupt : SIGTERM);
    run.tree.signal(SIGCONT);
}

void force_end(Run& run) { run.tree.signal(SIGKILL); }

int pause(Run& run, std::chrono::milliseconds step) {
    const int sig = wait_signal(run.waited, step);
    return is_interrupt(sig) ? sig : 0;
}

}  // namespace os

std::string join_path(std::string_view dir, std::string_view name) {
    std::string path(dir);
    if (path.empty() || path.back() != '/') path.push_back('/');
    path.append(name);
    return path;
}

bool decode_default_text(std::string_view bytes, std::string& utf8) {
    // The default text encoding here is UTF-8, read strictly.
    if (!text::is_valid_utf8(bytes)) return false;
    utf8.assign(bytes);
    return true;
}

void open_document(const std::string& path) {
#ifdef __APPLE__
    const std::string opener = "open";
#else
    const std::string opener = "xdg-open";
#endif
    const std::string cannot_start = "无法启动“" + opener + "”来打开曲线图页面“" + path + "”：";
    // argv points into `args`, which must outlive the spawn.
    const std::vector<std::string> args{path};
    std::vector<char*> argv = argv_for(opener, args);
    const SpawnAttributes attributes;
    if (attributes.error()) throw Failure(cannot_start + *attributes.error());
    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, opener.c_str(), nullptr, attributes.get(), argv.data(), environ);
    if (error != 0) throw Failure(cannot_start + reason(error));
    const int status = wait_for(pid);
    if (status < 0) throw Failure("等待“" + opener + "”打开“" + path + "”失败：" + reason(errno));
    if (WIFSIGNALED(status))
        throw Failure("“" + opener + "”未能打开曲线图页面“" + path + "”：被信号 " + std::to_string(WTERMSIG(status)) +
                      " 终止（页面已写好）");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw Failure("“" + opener + "”未能打开曲线图页面“" + path + "”：退出状态 " +
                      std::to_string(WEXITSTATUS(status)) + "（页面已写好）");
}

}  // namespace platform
