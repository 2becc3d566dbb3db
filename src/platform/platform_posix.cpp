// POSIX implementation of the platform interface (Linux, macOS).
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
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

int open_log(const std::string& path, OutputMode mode) {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == OutputMode::truncate ? O_TRUNC : O_APPEND);
    return ::open(path.c_str(), flags, 0666);
}

// Waits for the child, retrying when a signal interrupts the wait.
int wait_for(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

// Signals that we ignore so that the failed write behind them is reported.
constexpr std::array<int, 2> quiet_signals{SIGPIPE, SIGXFSZ};

// Interrupts end the program (see on_interrupt).
constexpr std::array<int, 3> interrupt_signals{SIGINT, SIGTERM, SIGHUP};

// The benchmark run in progress, for on_interrupt; 0 when there is none.
// The words on it are set before it is, with interrupts held back.
volatile std::sig_atomic_t running_child = 0;
std::string& running_child_words() {
    static std::string words;
    return words;
}

sigset_t interrupt_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : interrupt_signals) sigaddset(&set, sig);
    return set;
}

// Holds interrupts back while running_child and the child disagree.
class InterruptsHeld {
public:
    InterruptsHeld() {
        const sigset_t set = interrupt_set();
        (void)::sigprocmask(SIG_BLOCK, &set, &old_);
    }
    ~InterruptsHeld() { (void)::sigprocmask(SIG_SETMASK, &old_, nullptr); }
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;
    const sigset_t& old() const { return old_; }

private:
    sigset_t old_{};
};

void write_raw(const char* text) noexcept { (void)write_all(STDERR_FILENO, text); }

const char* signal_name(int sig) noexcept {
    switch (sig) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        default:
            return "SIGHUP";
    }
}

// Ends the run in progress the way the interrupt asked; one that ignores
// the signal is killed after a grace period.
void end_child(pid_t child, int sig) noexcept {
    (void)::kill(child, sig);
    constexpr int grace_steps = 500;
    const timespec step{0, 10'000'000};
    for (int i = 0; i < grace_steps; ++i) {
        const pid_t done = ::waitpid(child, nullptr, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR)) return;
        (void)::nanosleep(&step, nullptr);
    }
    (void)::kill(child, SIGKILL);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Ctrl-C, SIGTERM or a closed terminal end the program at once, as any
// failure does; nothing is undone. A benchmark run in progress gets the
// same signal (a kill sent to our pid alone doesn't reach it) and is waited
// for, so the log holds exactly what the runs wrote and no run goes on
// writing after we are gone. Then we die by the signal itself, so that the
// caller sees how we ended. Only async-signal-safe calls here.
extern "C" void on_interrupt(int sig) {
    const auto child = static_cast<pid_t>(running_child);
    if (child > 0) end_child(child, sig);
    write_raw("错误：收到中断信号 ");
    write_raw(signal_name(sig));
    if (child > 0) write_raw(running_child_words().c_str());
    write_raw("，程序结束\n");
    (void)::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    (void)::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    (void)::raise(sig);
    ::_exit(128 + sig);
}

// The child gets default handling of the quiet signals back and, if
// given, the signal mask we had before holding interrupts back.
struct SpawnAttributes {
    posix_spawnattr_t attr{};
    explicit SpawnAttributes(const sigset_t* mask = nullptr) {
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

}  // namespace

void init_process() {
    // A closed pipe on stdout, or a file grown past the size limit, becomes
    // a write error that we report, not a silent death by signal.
    for (const int sig : quiet_signals) (void)std::signal(sig, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    action.sa_mask = interrupt_set();
    for (const int sig : interrupt_signals) {
        struct sigaction old {};
        // An interrupt ignored by whoever started us (nohup, say) stays ignored.
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        (void)::sigaction(sig, &action, nullptr);
    }
}

std::optional<std::string> detail::write_stdout(std::string_view utf8) {
    const auto error = write_all(STDOUT_FILENO, utf8);
    if (error == 0) return std::nullopt;
    return reason(error);
}

void write_err(std::string_view utf8) noexcept { (void)write_all(STDERR_FILENO, utf8); }

std::optional<std::string> read_line() {
    flush_out();
    // One byte at a time, so nothing meant for a later answer is swallowed.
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
    if (log < 0) throw Failure("无法打开结果日志“" + output_path + "”：" + reason(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, log, STDOUT_FILENO);
    std::vector<char*> argv = argv_for(program, args);
    pid_t pid = 0;
    int error = 0;
    {
        // An interrupt between the start and running_child would miss the run.
        const InterruptsHeld held;
        running_child_words() = "，已停止正在进行的 R15 运行，结果日志“" + output_path + "”保留已写入的内容";
        const SpawnAttributes attributes(&held.old());
        error = ::posix_spawn(&pid, program.c_str(), &actions, &attributes.attr, argv.data(), environ);
        if (error == 0) running_child = pid;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (error == 0) {
        // Wait without reaping, so that on_interrupt never signals a pid
        // that is no longer ours; then reap with interrupts held back.
        siginfo_t info{};
        while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
        }
        const InterruptsHeld held;
        running_child = 0;
        (void)wait_for(pid);
    }
    ::close(log);
    if (error != 0) throw Failure("无法启动 R15“" + program + "”：" + reason(error));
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
    impl_->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (impl_->fd < 0) throw Failure("无法打开文件“" + path + "”：" + reason(errno));
    struct stat info {};
    if (::fstat(impl_->fd, &info) == 0 && S_ISREG(info.st_mode))
        impl_->mapped_size = static_cast<std::size_t>(info.st_size);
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

void write_file_replacing(const std::string& path, std::string_view content) {
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw Failure("无法写入文件“" + path + "”：无法创建临时文件“" + temporary + "”：" + reason(errno));
    int error = write_all(fd, content);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        throw Failure("无法写入文件“" + path + "”：" + reason(error));
    }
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
