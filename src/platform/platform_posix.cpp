// POSIX implementation of the platform interface (Linux, macOS).
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/stdout_writer.h"
#include "text/utf8.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): not declared on every POSIX system

namespace platform {
namespace {

std::string reason(int error) { return std::strerror(error); }

// Writes all of `data`; returns 0 or the errno of the failure.
int write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// Waits for the child, retrying when a signal interrupts the wait.
int wait_for(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

// How long what a run left running gets to end by itself once asked.
constexpr std::chrono::milliseconds leftover_grace{2000};
constexpr std::chrono::milliseconds poll_step{10};

// Signals that we ignore so that the failed write behind them is reported.
constexpr std::array<int, 2> quiet_signals{SIGPIPE, SIGXFSZ};

// Interrupts end the program (see on_interrupt and run_to_file).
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
    explicit SignalsHeld(const sigset_t& set) { (void)::sigprocmask(SIG_BLOCK, &set, &old_); }
    ~SignalsHeld() { (void)::sigprocmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    const sigset_t& old() const { return old_; }

private:
    sigset_t old_{};
};

class InterruptsHeld : public SignalsHeld {
public:
    InterruptsHeld() : SignalsHeld(interrupt_set()) {}
};

void write_raw(const char* text) noexcept { (void)write_all(STDERR_FILENO, text); }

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

// Dies by `sig` itself, so that the caller sees how we ended.
[[noreturn]] void die_by(int sig) noexcept {
    (void)::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    (void)::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    (void)::raise(sig);
    ::_exit(128 + sig);
}

// The temporary page file while it exists, for on_interrupt to remove.
std::array<char, 4096> temporary_page{};
volatile std::sig_atomic_t has_temporary_page = 0;

// Ctrl-C, SIGTERM or a closed terminal end the program at once, as any
// failure does; nothing is undone but a half-written temporary page. During
// a benchmark run interrupts are held back and run_to_file ends the run
// instead. Only async-signal-safe calls here.
extern "C" void on_interrupt(int sig) {
    if (has_temporary_page != 0) (void)::unlink(temporary_page.data());
    write_raw("错误：收到中断信号 ");
    write_raw(signal_name(sig));
    write_raw("，程序结束\n");
    die_by(sig);
}

// The child gets default handling of the quiet signals back, the signal
// mask we had before holding signals back, and optionally a process group
// of its own.
struct SpawnAttributes {
    posix_spawnattr_t attr{};
    explicit SpawnAttributes(const sigset_t* mask = nullptr, bool own_group = false) {
        posix_spawnattr_init(&attr);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int sig : quiet_signals) sigaddset(&defaults, sig);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        int flags = POSIX_SPAWN_SETSIGDEF;
        if (mask != nullptr) {
            posix_spawnattr_setsigmask(&attr, mask);
            flags |= POSIX_SPAWN_SETSIGMASK;
        }
        if (own_group) {
            posix_spawnattr_setpgroup(&attr, 0);
            flags |= POSIX_SPAWN_SETPGROUP;
        }
        posix_spawnattr_setflags(&attr, static_cast<short>(flags));
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attr); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
};

std::vector<char*> argv_for(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Why a file of this kind is refused as a log.
std::string refusal(mode_t mode) {
    if (S_ISDIR(mode)) return reason(EISDIR);
    return "它不是普通文件、管道或字符设备";
}

bool acceptable_log(mode_t mode) { return S_ISREG(mode) || S_ISFIFO(mode) || S_ISCHR(mode); }

// Opened without blocking, so that a FIFO nobody reads can't hang us, and
// refused unless it is something a benchmark can write to; then handed on
// blocking, as the benchmark expects. Appending even for the first run, so
// that a process left behind by a run can only add lines, never overwrite.
int open_log(const std::string& path, OutputMode mode) {
    const int flags =
        O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | (mode == OutputMode::truncate ? O_TRUNC : 0);
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) throw LogFailure("无法打开结果日志“" + path + "”：" + reason(errno));
    struct stat info {};
    int error = ::fstat(fd, &info) != 0 ? errno : 0;
    if (error == 0 && !acceptable_log(info.st_mode)) {
        ::close(fd);
        throw LogFailure("无法打开结果日志“" + path + "”：" + refusal(info.st_mode));
    }
    if (error == 0 && ::fcntl(fd, F_SETFL, O_APPEND) != 0) error = errno;
    if (error != 0) {
        ::close(fd);
        throw LogFailure("无法打开结果日志“" + path + "”：" + reason(error));
    }
    return fd;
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

// Ends what is left of a run: `first` (with SIGCONT, for the stopped), then
// SIGKILL after the grace period. An interrupt meanwhile is noted in
// `interrupted`.
void end_run(RunTree& tree, int first, const sigset_t& waited, int& interrupted) {
    if (tree.gone()) return;
    tree.signal(first);
    tree.signal(SIGCONT);
    const auto deadline = std::chrono::steady_clock::now() + leftover_grace;
    bool forced = false;
    while (!tree.gone()) {
        if (!forced && std::chrono::steady_clock::now() >= deadline) forced = true;
        if (forced) tree.signal(SIGKILL);
        const int sig = wait_signal(waited, poll_step);
        if (interrupted == 0 && is_interrupt(sig)) interrupted = sig;
    }
}

// The fd of the working directory, locked for as long as we run.
int claimed_directory = -1;

}  // namespace

void init_process() {
    // A closed pipe on stdout, or a file grown past the size limit, becomes
    // a write error that we report, not a silent death by signal.
    for (const int sig : quiet_signals) (void)std::signal(sig, SIG_IGN);
    // Inherited as ignored, SIGCHLD would make the kernel reap our children
    // before we can wait for them.
    (void)std::signal(SIGCHLD, SIG_DFL);
#ifdef __linux__
    // What a benchmark leaves running becomes ours, not init's, so that we can end it.
    (void)::prctl(PR_SET_CHILD_SUBREAPER, 1);
#endif
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    action.sa_mask = interrupt_set();
    for (const int sig : interrupt_signals) {
        struct sigaction old {};
        // An interrupt ignored by whoever started us (nohup, say) stays ignored.
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        if (::sigaction(sig, &action, nullptr) == 0) sigaddset(&handled_interrupts(), sig);
    }
}

void claim_working_directory() {
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder we can't open or a file system without locks: go on unguarded,
    // as the series itself doesn't depend on the lock.
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        claimed_directory = fd;
        return;
    }
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
        throw Failure(
            "此文件夹中已有另一个 r15loop 在运行，同一文件夹一次只能进行一个循环，本次未做任何事（锁定文件夹：" +
            reason(error) + "）");
}

std::optional<std::string> detail::write_stdout(std::string_view utf8) {
    const auto error = write_all(STDOUT_FILENO, utf8);
    if (error == 0) return std::nullopt;
    return reason(error);
}

void write_err(std::string_view utf8) noexcept { (void)write_all(STDERR_FILENO, utf8); }

std::optional<std::string> read_line() {
    flush_out();
    static bool at_start = true;
    // One byte at a time, so nothing meant for the benchmark, which shares
    // our stdin, or for a later answer is swallowed.
    std::string line;
    bool any = false;
    while (true) {
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw Failure("读取标准输入失败：" + reason(errno));
        }
        if (n == 0) break;
        any = true;
        if (c == '\n') break;
        line.push_back(c);
    }
    // An answer file saved with a byte-order mark reads as without it.
    if (at_start && any) {
        at_start = false;
        if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    }
    if (!any) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::string current_directory() {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) throw Failure("无法读取当前工作目录：" + reason(errno));
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

std::string join_path(std::string_view dir, std::string_view name) {
    std::string path(dir);
    if (path.empty() || path.back() != '/') path.push_back('/');
    path.append(name);
    return path;
}

void run_to_file(const std::string& program, const std::vector<std::string>& args, const std::string& output_path,
                 OutputMode mode) {
    const int log = open_log(output_path, mode);
    // Interrupts and the children's news are taken in turn below, never by
    // a handler in the middle of a step.
    sigset_t waited = handled_interrupts();
    sigaddset(&waited, SIGCHLD);
    const SignalsHeld held(waited);
    RunTree tree(our_children());
    int terminal = foreground_terminal();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, log, STDOUT_FILENO);
    std::vector<char*> argv = argv_for(program, args);
    pid_t pid = 0;
    const SpawnAttributes attributes(&held.old(), true);
    const int error = ::posix_spawn(&pid, program.c_str(), &actions, &attributes.attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        if (terminal >= 0) ::close(terminal);
        ::close(log);
        throw Failure("无法启动 R15“" + program + "”：" + reason(error));
    }
    tree.set_group(pid);
    give_terminal(terminal, pid);

    int interrupted = 0;
    while (interrupted == 0) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG | WUNTRACED);
        if (done == pid && WIFSTOPPED(status)) {
            const int stop = WSTOPSIG(status);
            if (stop == SIGTSTP || stop == SIGTTIN || stop == SIGTTOU) follow_stop(terminal, pid);
            continue;
        }
        if (done == pid || (done < 0 && errno != EINTR)) {
            // With the terminal the benchmark got Ctrl-C in our stead.
            if (terminal >= 0 && done == pid && WIFSIGNALED(status)) {
                const int sig = WTERMSIG(status);
                if (sig == SIGINT || sig == SIGQUIT || sig == SIGHUP) interrupted = sig;
            }
            break;
        }
        const int sig = wait_signal(waited, std::chrono::milliseconds{-1});
        if (is_interrupt(sig)) interrupted = sig;
    }
    // The same signal as ours for an interrupted run, a polite SIGTERM for
    // what an ended one left behind.
    end_run(tree, interrupted != 0 ? interrupted : SIGTERM, waited, interrupted);
    give_terminal(terminal, ::getpgrp());
    if (terminal >= 0) ::close(terminal);
    ::close(log);
    if (interrupted != 0) {
        write_raw("错误：收到中断信号 ");
        write_raw(signal_name(interrupted));
        write_raw(("，已停止正在进行的 R15 运行，结果日志“" + output_path + "”保留已写入的内容，程序结束\n").c_str());
        die_by(interrupted);
    }
}

namespace {

constexpr std::size_t map_window = std::size_t{4} << 20;  // a multiple of any page size
constexpr std::size_t read_block = std::size_t{64} << 10;

#ifdef MAP_POPULATE
constexpr int map_flags = MAP_PRIVATE | MAP_POPULATE;  // one call instead of a fault per few pages
#else
constexpr int map_flags = MAP_PRIVATE;
#endif

// A mapped file that shrinks under us, or a disk that fails while a page
// comes in, raises SIGBUS instead of a read error. While a window is mapped
// that signal is reported like the read error it is; nothing has been
// listed yet, so ending at once loses nothing.
std::array<char, 2048> bus_report{};
volatile std::sig_atomic_t bus_report_size = 0;
struct sigaction bus_previous {};

extern "C" void on_bus_error(int /*signal*/) {
    (void)!::write(STDERR_FILENO, bus_report.data(), static_cast<std::size_t>(bus_report_size));
    ::_exit(1);
}

void arm_bus_report(const std::string& path) {
    std::string text = "错误：读取文件“" + path + "”失败：文件在读取时被截短或无法读出（SIGBUS）\n";
    if (text.size() > bus_report.size()) text = "错误：读取结果日志失败：文件在读取时被截短或无法读出（SIGBUS）\n";
    std::copy(text.begin(), text.end(), bus_report.begin());
    bus_report_size = static_cast<std::sig_atomic_t>(text.size());
    struct sigaction action {};
    action.sa_handler = on_bus_error;
    sigemptyset(&action.sa_mask);
    (void)::sigaction(SIGBUS, &action, &bus_previous);
}

void disarm_bus_report() { (void)::sigaction(SIGBUS, &bus_previous, nullptr); }

}  // namespace

struct InputFile::Impl {
    int fd = -1;
    std::string path;
    std::size_t mapped_size = 0;  // bytes to map, from the size at opening
    std::size_t offset = 0;       // of the next window
    void* window = nullptr;
    std::size_t window_size = 0;
    std::string buffer;  // for reading what isn't mapped

    bool guarded = false;  // the SIGBUS report is armed

    void unmap() {
        if (window != nullptr) ::munmap(window, window_size);
        window = nullptr;
    }
    void guard() {
        if (!guarded) arm_bus_report(path);
        guarded = true;
    }
    void unguard() {
        unmap();
        if (guarded) disarm_bus_report();
        guarded = false;
    }
    // Reads on from `offset` instead of mapping.
    void stop_mapping() {
        mapped_size = 0;
        if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0)
            throw Failure("读取文件“" + path + "”失败：" + reason(errno));
    }
};

InputFile::InputFile(const std::string& path) : impl_(std::make_unique<Impl>()) {
    impl_->path = path;
    // Without blocking, so that a FIFO nobody writes to can't hang us; then
    // blocking, to wait for a writer that is there.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw Failure("无法打开文件“" + path + "”：" + reason(errno));
    impl_->fd = fd;
    const auto refuse = [&](const std::string& why) {
        ::close(fd);
        impl_->fd = -1;
        throw Failure("无法打开文件“" + path + "”：" + why);
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) refuse(reason(errno));
    if (!acceptable_log(info.st_mode)) refuse(refusal(info.st_mode));
    if (::fcntl(fd, F_SETFL, 0) != 0) refuse(reason(errno));
    if (S_ISREG(info.st_mode)) impl_->mapped_size = static_cast<std::size_t>(info.st_size);
}

InputFile::~InputFile() {
    impl_->unguard();
    if (impl_->fd >= 0) ::close(impl_->fd);
}

std::string_view InputFile::next_block() {
    Impl& f = *impl_;
    f.unmap();
    if (f.offset < f.mapped_size) {
        const std::size_t size = std::min(map_window, f.mapped_size - f.offset);
        void* const p = ::mmap(nullptr, size, PROT_READ, map_flags, f.fd, static_cast<off_t>(f.offset));
        if (p != MAP_FAILED) {
            f.guard();
            f.window = p;
            f.window_size = size;
            f.offset += size;
            return {static_cast<const char*>(p), size};
        }
        f.stop_mapping();
    } else if (f.offset > 0 && f.offset == f.mapped_size) {
        f.stop_mapping();  // what was appended since the opening follows the mapped part
    }
    f.buffer.resize(read_block);
    while (true) {
        const ssize_t n = ::read(f.fd, f.buffer.data(), f.buffer.size());
        if (n >= 0) return {f.buffer.data(), static_cast<std::size_t>(n)};
        if (errno != EINTR) throw Failure("读取文件“" + f.path + "”失败：" + reason(errno));
    }
}

void InputFile::close() {
    impl_->unguard();
    if (impl_->fd < 0) return;
    const int fd = impl_->fd;
    impl_->fd = -1;
    if (::close(fd) != 0 && errno != EINTR) throw Failure("关闭文件“" + impl_->path + "”失败：" + reason(errno));
}

bool decode_default_text(std::string_view bytes, std::string& utf8) {
    // The default text encoding here is UTF-8, read strictly.
    if (!text::is_valid_utf8(bytes)) return false;
    utf8.assign(bytes);
    return true;
}

namespace {

// 16 hex digits that nobody can guess ahead of us.
std::string unpredictable_suffix() {
    std::array<unsigned char, 8> bytes{};
    if (::getentropy(bytes.data(), bytes.size()) != 0) {
        // Without an entropy source, still no name that the pid alone gives away.
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        static unsigned long long counter = 0;
        unsigned long long mixed = static_cast<unsigned long long>(now) ^ (++counter * 0x9E3779B97F4A7C15ULL) ^
                                   static_cast<unsigned long long>(::getpid());
        for (auto& b : bytes) {
            b = static_cast<unsigned char>(mixed);
            mixed = (mixed >> 8) | (mixed << 56);
        }
    }
    std::string text;
    for (const unsigned char b : bytes) {
        constexpr std::string_view digits = "0123456789abcdef";
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

void note_temporary(const std::string& path) {
    if (path.size() >= temporary_page.size()) return;  // too long to note: an interrupt may leave it
    std::copy(path.begin(), path.end(), temporary_page.begin());
    temporary_page[path.size()] = '\0';
    has_temporary_page = 1;
}

}  // namespace

void write_file_replacing(const std::string& path, std::string_view content) {
    // A fresh file under a name nobody can have prepared: never one that is
    // there already, and never through a link planted in our way.
    std::string temporary;
    int fd = -1;
    int error = 0;
    constexpr int attempts = 100;
    for (int i = 0; i < attempts && fd < 0; ++i) {
        temporary = path + ".tmp-" + unpredictable_suffix();
        const InterruptsHeld held;
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        error = errno;
        if (fd >= 0) note_temporary(temporary);
        if (fd < 0 && error != EEXIST) break;
    }
    if (fd < 0) throw Failure("无法写入文件“" + path + "”：无法创建临时文件“" + temporary + "”：" + reason(error));
    error = write_all(fd, content);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    const InterruptsHeld held;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temporary.c_str());
    has_temporary_page = 0;
    if (error != 0) throw Failure("无法写入文件“" + path + "”：" + reason(error));
}

void open_document(const std::string& path) {
#ifdef __APPLE__
    const std::string opener = "open";
#else
    const std::string opener = "xdg-open";
#endif
    // argv points into `args`, which must outlive the spawn.
    const std::vector<std::string> args{path};
    std::vector<char*> argv = argv_for(opener, args);
    const SpawnAttributes attributes;
    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, opener.c_str(), nullptr, &attributes.attr, argv.data(), environ);
    if (error != 0) throw Failure("无法启动“" + opener + "”来打开曲线图页面“" + path + "”：" + reason(error));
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
