// POSIX implementation of the platform interface (Linux, macOS).
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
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

std::string& out_buffer() {
    static std::string buffer;
    return buffer;
}

constexpr std::size_t out_buffer_limit = std::size_t{64} << 10;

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

// The child gets default signal handling back (we ignore SIGPIPE).
struct SpawnAttributes {
    posix_spawnattr_t attr{};
    SpawnAttributes() {
        posix_spawnattr_init(&attr);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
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
    // A closed pipe on stdout becomes a write error that we report, not a
    // silent death by signal.
    (void)std::signal(SIGPIPE, SIG_IGN);
}

void write_out(std::string_view utf8) {
    std::string& buffer = out_buffer();
    buffer.append(utf8);
    if (buffer.size() >= out_buffer_limit) flush_out();
}

void flush_out() {
    std::string& buffer = out_buffer();
    if (buffer.empty()) return;
    const int error = write_all(STDOUT_FILENO, buffer);
    buffer.clear();
    if (error != 0) throw Failure("写入标准输出失败：" + reason(error));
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
    const SpawnAttributes attributes;
    std::vector<char*> argv = argv_for(program, args);
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, program.c_str(), &actions, &attributes.attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error == 0) (void)wait_for(pid);
    ::close(log);
    if (error != 0) throw Failure("无法启动 R15“" + program + "”：" + reason(error));
}

struct InputFile::Impl {
    int fd = -1;
    std::string path;
};

InputFile::InputFile(const std::string& path) : impl_(std::make_unique<Impl>()) {
    impl_->path = path;
    impl_->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (impl_->fd < 0) throw Failure("无法打开文件“" + path + "”：" + reason(errno));
}

InputFile::~InputFile() {
    if (impl_->fd >= 0) ::close(impl_->fd);
}

std::size_t InputFile::read(char* buffer, std::size_t size) {
    while (true) {
        const ssize_t n = ::read(impl_->fd, buffer, size);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) throw Failure("读取文件“" + impl_->path + "”失败：" + reason(errno));
    }
}

void InputFile::close() {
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
