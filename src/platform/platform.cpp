// The platform layer's shared logic and all of its reports, written once
// for every OS. It stands on the primitives of os_primitives.h, which
// platform_posix.cpp and platform_win32.cpp implement with OS calls alone.
#include "platform/platform.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console_progress.h"
#include "platform/os_primitives.h"

namespace platform {
namespace {

// ---- Interrupts

// The temporary page while it exists, for an interrupt to remove.
std::string& temporary_page() {
    static std::string path;
    return path;
}

class StateLocked {
public:
    StateLocked() noexcept { os::lock_state(); }
    ~StateLocked() { os::unlock_state(); }
    StateLocked(const StateLocked&) = delete;
    StateLocked& operator=(const StateLocked&) = delete;
};

// Ends the program for `interrupt`, as any failure does; nothing is undone
// but a half-written temporary page. `stopped_log` names the log of a run
// that was stopped for it.
[[noreturn]] void end_for_interrupt(int interrupt, const std::string* stopped_log) {
    restore_title();
    {
        const StateLocked locked;
        os::report_interrupt(os::interrupt_name(interrupt), stopped_log);
    }
    os::end_by(interrupt);
}

void act_on_interrupt() {
    if (const int interrupt = os::pending_interrupt(); interrupt != 0) end_for_interrupt(interrupt, nullptr);
}

// ---- Files

constexpr std::string_view not_a_file = "它不是普通文件、管道或字符设备";

// Why a file of this kind is refused as a log; nothing if it is accepted.
std::optional<std::string> refusal(os::Kind kind) {
    switch (kind) {
        case os::Kind::disk:
        case os::Kind::pipe:
        case os::Kind::character:
            return std::nullopt;
        case os::Kind::directory:
            return os::directory_reason();
        case os::Kind::other:
            break;
    }
    return std::string(not_a_file);
}

// Opened and refused unless it is something a benchmark can write to; then
// readied for it (see os::open_log).
os::File open_log(const std::string& path, OutputMode mode) {
    const auto fail = [&](const std::string& why) { throw LogFailure("无法打开结果日志“" + path + "”：" + why); };
    const bool truncate = mode == OutputMode::truncate;
    os::Error error;
    os::File log = os::open_log(path, truncate, error);
    if (error) fail(*error);
    const auto kind = os::kind_of(log, error);
    const auto refused = error ? std::nullopt : refusal(kind);
    if (!error && !refused) error = os::finish_log(log, truncate);
    if (refused || error) {
        (void)os::close_file(log);  // the refusal is the report
        fail(refused ? *refused : *error);
    }
    return log;
}

// How long what a run left running gets to end by itself once asked.
constexpr std::chrono::milliseconds leftover_grace{2000};
constexpr std::chrono::milliseconds poll_step{10};

// Ends what is left of a run: asked first (with the interrupt, if one
// ended the run), forced after the grace period. An interrupt meanwhile is
// noted in `interrupt`.
void end_leftovers(os::Run& run, int& interrupt) {
    if (!os::run_left_something(run)) return;
    os::ask_to_end(run, interrupt);
    const auto deadline = std::chrono::steady_clock::now() + leftover_grace;
    bool forced = false;
    while (os::run_left_something(run)) {
        if (!forced && std::chrono::steady_clock::now() >= deadline) forced = true;
        if (forced) os::force_end(run);  // again and again: what is left may still start more
        const int late = os::pause(run, poll_step);
        if (interrupt == 0) interrupt = late;
    }
}

// 16 hex digits that nobody can guess ahead of us.
std::string unpredictable_suffix() {
    std::array<unsigned char, 8> bytes{};
    if (!os::unpredictable_bytes(bytes.data(), bytes.size())) {
        // Without the system's generator, still no name that the pid alone gives away.
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        static std::uint64_t counter = 0;
        std::uint64_t mixed = static_cast<std::uint64_t>(now) ^ (++counter * 0x9E3779B97F4A7C15ULL) ^ os::process_id();
        for (auto& b : bytes) {
            b = static_cast<unsigned char>(mixed);
            mixed = (mixed >> 8) | (mixed << 56);
        }
    }
    std::string text;
    constexpr std::string_view digits = "0123456789abcdef";
    for (const unsigned char b : bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

// ---- Standard output through one buffer, so a long listing costs few
// writes; flushed before every read, so a prompt always shows first.

constexpr std::size_t out_buffer_limit = std::size_t{64} << 10;
// A text this long goes out as it is, after what waits in the buffer: it
// makes a big enough write of its own, and copying it costs more than the
// system call saved (a listing of 16,700 scores comes in pieces of 15 KB).
constexpr std::size_t direct_write_from = std::size_t{8} << 10;

std::string& out_buffer() {
    static std::string buffer;
    return buffer;
}

}  // namespace

void os::report_interrupt(std::string_view interrupt, const std::string* stopped_log) noexcept {
    if (!temporary_page().empty()) os::remove_file(temporary_page());
    try {
        // A stop that was asked for, not an error.
        std::string text = "已中断：收到中断" + std::string(interrupt);
        if (stopped_log != nullptr)
            text += "，已停止正在进行的 R15 运行，结果日志“" + *stopped_log + "”保留已写入的内容";
        text += "，程序结束\n";
        if (stopped_log != nullptr) text += "要列出已完成的各次得分，请再启动 r15loop 并输入 n\n";
        os::write_stderr(text);
    } catch (...) {
        os::write_stderr("已中断：收到中断，程序结束\n");  // no memory left for the whole report
    }
}

namespace {

void after_writing_out(const os::Error& error) {
    act_on_interrupt();  // before a failure that it may have caused
    if (error) throw Failure("写入标准输出失败：" + *error);
}

}  // namespace

void write_out(std::string_view utf8) {
    if (utf8.size() >= direct_write_from) {
        flush_out();  // which acts on an interrupt first
        after_writing_out(os::write_stdout(utf8));
        return;
    }
    std::string& buffer = out_buffer();
    buffer.append(utf8);
    if (buffer.size() >= out_buffer_limit) flush_out();
}

void flush_out() {
    act_on_interrupt();
    std::string& buffer = out_buffer();
    if (buffer.empty()) return;
    const auto error = os::write_stdout(buffer);
    buffer.clear();
    after_writing_out(error);
}

void write_err(std::string_view utf8) noexcept { os::write_stderr(utf8); }

std::optional<std::string> read_line() {
    flush_out();
    static bool at_start = true;
    std::string line;
    os::Error error;
    os::Read got = os::read_console_line(line, error);
    if (got == os::Read::failed) throw Failure("读取控制台输入失败：" + *error);
    if (got == os::Read::not_console) {
        while (true) {
            char c = 0;
            got = os::read_stdin_byte(c, error);
            if (got == os::Read::interrupted) {
                act_on_interrupt();
                continue;
            }
            if (got == os::Read::failed) throw Failure("读取标准输入失败：" + *error);
            if (got != os::Read::got) break;
            line.push_back(c);
            if (c == '\n') break;
        }
        if (!line.empty()) got = os::Read::got;
    }
    if (got != os::Read::got) return std::nullopt;
    // An answer file saved with a byte-order mark reads as without it.
    if (at_start && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    at_start = false;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

void claim_working_directory() {
    os::Error error;
    if (os::claim_directory(error) != os::Claim::taken) return;  // unguarded: the series doesn't depend on it
    throw Failure("此文件夹中已有另一个 r15loop 在运行，同一文件夹一次只能进行一个循环，本次未做任何事（锁定文件夹：" +
                  error.value_or("") + "）");
}

std::string current_directory() {
    std::string path;
    if (const auto error = os::current_directory(path)) throw Failure("无法读取当前工作目录：" + *error);
    return path;
}

void run_to_file(const std::string& program, const std::vector<std::string>& args, const std::string& output_path,
                 OutputMode mode) {
    act_on_interrupt();
    const os::File log = open_log(output_path, mode);
    int interrupt = 0;
    {
        os::Error error;
        const os::RunPtr run = os::start_run(program, args, log, output_path, error);
        if (!run) {
            (void)os::close_file(log);  // the start's failure is the report
            throw Failure("无法启动 R15“" + program + "”：" + error.value_or(""));
        }
        interrupt = os::wait_benchmark(*run);
        end_leftovers(*run, interrupt);
    }
    (void)os::close_file(log);  // the benchmark wrote through its own copy
    if (interrupt != 0) end_for_interrupt(interrupt, &output_path);
}

struct InputFile::Impl {
    os::File file = os::no_file;
    std::string path;
    std::uint64_t opening_size = 0;  // a regular file's, else 0
    std::uint64_t offset = 0;        // of the next range, or where blocks go on
    bool reading_on = false;         // blocks have begun
    std::string buffer;              // for blocks

    // Enough for the scan's threads to share out between checks for an
    // interrupt.
    static constexpr std::size_t range_size = std::size_t{64} << 20;
    static constexpr std::size_t read_block = std::size_t{64} << 10;

    [[noreturn]] void fail_reading(const std::string& why) const {
        throw Failure("读取文件“" + path + "”失败：" + why);
    }
};

InputFile::InputFile(const std::string& path) : impl_(std::make_unique<Impl>()) {
    impl_->path = path;
    os::Error error;
    const os::File file = os::open_input(path, error);
    if (error) throw Failure("无法打开文件“" + path + "”：" + *error);
    const auto kind = os::kind_of(file, error);
    const auto refused = error ? std::nullopt : refusal(kind);
    if (!error && !refused) error = os::make_blocking(file);
    if (refused || error) {
        (void)os::close_file(file);  // the refusal is the report
        throw Failure("无法打开文件“" + path + "”：" + (refused ? *refused : *error));
    }
    impl_->file = file;
    impl_->opening_size = os::disk_size(file);
}

InputFile::~InputFile() {
    if (impl_->file != os::no_file) (void)os::close_file(impl_->file);  // close() reports; here only cleanup
}

InputFile::Range InputFile::next_range() {
    act_on_interrupt();
    Impl& f = *impl_;
    if (f.reading_on || f.offset >= f.opening_size) return {f.offset, 0};
    const Range range{f.offset,
                      static_cast<std::size_t>(std::min<std::uint64_t>(Impl::range_size, f.opening_size - f.offset))};
    f.offset += range.size;
    return range;
}

void InputFile::read_at(std::uint64_t offset, std::span<char> into) const {
    const Impl& f = *impl_;
    for (std::size_t done = 0; done < into.size();) {
        os::Error error;
        const std::size_t count = os::read_at(f.file, offset + done, into.data() + done, into.size() - done, error);
        if (error) f.fail_reading(*error);
        // Within the size at opening: the file was cut short meanwhile.
        if (count == 0) f.fail_reading("文件在读取时被截短或无法读出");
        done += count;
    }
}

std::string_view InputFile::next_block() {
    act_on_interrupt();
    Impl& f = *impl_;
    if (!f.reading_on && f.offset > 0) {
        // On after the ranges given out: reading them may have moved the
        // file's position.
        if (const auto error = os::seek(f.file, f.offset)) f.fail_reading(*error);
    }
    f.reading_on = true;
    f.buffer.resize(Impl::read_block);
    os::Error error;
    const std::size_t count = os::read_some(f.file, f.buffer.data(), f.buffer.size(), error);
    if (error) f.fail_reading(*error);
    if (count == 0 && f.offset < f.opening_size) f.fail_reading("文件在读取时被截短或无法读出");
    f.offset += count;
    return {f.buffer.data(), count};
}

void InputFile::close() {
    if (impl_->file == os::no_file) return;
    const os::File file = impl_->file;
    impl_->file = os::no_file;
    if (const auto error = os::close_file(file)) throw Failure("关闭文件“" + impl_->path + "”失败：" + *error);
}

void write_file_replacing(const std::string& path, std::string_view content) {
    // A fresh file under a name nobody can have prepared: never one that is
    // there already, and never through a link planted in our way.
    act_on_interrupt();
    std::string temporary;
    os::File file = os::no_file;
    os::Error error;
    constexpr int attempts = 100;
    for (int i = 0; i < attempts && file == os::no_file; ++i) {
        temporary = path + ".tmp-" + unpredictable_suffix();
        bool exists = false;
        const StateLocked locked;
        file = os::create_new(temporary, exists, error);
        if (file != os::no_file) temporary_page() = temporary;
        if (file == os::no_file && !exists) break;
    }
    if (file == os::no_file)
        throw Failure("无法写入文件“" + path + "”：无法创建临时文件“" + temporary + "”：" + error.value_or(""));
    error = os::write_all(file, content);
    if (!error) error = os::flush_to_disk(file);
    act_on_interrupt();  // the page is not in place yet: an interrupt now leaves the old one
    {
        const StateLocked locked;
        const auto closed = os::close_file(file);
        if (!error) error = closed;
        if (!error) error = os::rename_replacing(temporary, path);
        if (error) os::remove_file(temporary);
        temporary_page().clear();
    }
    if (error) throw Failure("无法写入文件“" + path + "”：" + *error);
}

}  // namespace platform
