// Files read as raw bytes, the working directory and paths, lines in the
// system's default text encoding, and their reports, written once over the
// system's calls.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/internal.h"
#include "platform/os_base.h"
#include "platform/platform.h"

namespace platform::os {

// Back to blocking reads, for a writer that is there, where
// input_opens_without_blocking.
Error make_blocking(File file);

}  // namespace platform::os

// directory_reason() (why a folder can't be read or written as a file);
// open_input() (for reading, shared with writers, not blocking on a FIFO
// that nobody writes to where input_opens_without_blocking); disk_size()
// (a regular file's size at opening, 0 for a pipe or a device); read_at()
// (up to `size` bytes at `offset`, 0 at end of file, leaving the file
// position to the system); read_some() (up to `size` bytes, 0 at
// end of file); current_directory(); decode_default() (the system's
// default text encoding into UTF-8, up to longest_decodable bytes).
#include "files.inc"  // the system's: posix/ or win32/

namespace platform {

std::optional<std::string> refusal(os::Kind kind) {
    switch (kind) {
        case os::Kind::disk:
        case os::Kind::pipe:
            return std::nullopt;
        case os::Kind::directory:
            return reason_words(os::directory_reason());
        case os::Kind::character:
            // /dev/zero, say, which would be read for ever.
            return "它是一个字符设备，不是普通文件或管道";
        case os::Kind::link:
        case os::Kind::missing:
        case os::Kind::other:
            break;
    }
    return "它不是普通文件或管道";
}

std::string current_directory() {
    std::string path;
    if (const auto error = os::current_directory(path)) throw Failure("无法读取当前工作目录：" + reason_words(*error));
    return path;
}

struct InputFile::Impl {
    os::File file = os::no_file;
    std::string path;
    std::uint64_t opening_size = 0;  // a regular file's, else 0
    std::uint64_t offset = 0;        // where blocks go on
    std::string buffer;              // for blocks

    static constexpr std::size_t read_block = std::size_t{64} << 10;

    [[noreturn]] void fail_reading(const std::string& why) const {
        throw Failure("读取文件“" + path + "”失败：" + why);
    }
    [[noreturn]] void fail_reading(const os::Reason& why) const { fail_reading(reason_words(why)); }
    [[noreturn]] void fail_cut_short() const { fail_reading("文件在读取时被截短或无法读出"); }
};

InputFile::InputFile(const std::string& path) : impl_(std::make_unique<Impl>()) {
    impl_->path = path;
    os::Error error;
    const os::File file = os::open_input(path, error);
    const auto fail = [&](const std::string& why) { throw Failure("无法打开文件“" + path + "”：" + why); };
    if (error) fail(reason_words(*error));
    const auto kind = os::kind_of(file, error);
    const auto refused = error ? std::nullopt : refusal(kind);
    if constexpr (os::input_opens_without_blocking)
        if (!error && !refused) error = os::make_blocking(file);
    if (refused || error) {
        (void)os::close_file(file);  // the refusal is the report
        fail(refused ? *refused : reason_words(*error));
    }
    impl_->file = file;
    impl_->opening_size = os::disk_size(file);
}

InputFile::~InputFile() {
    // close() reports; here only cleanup
    if (impl_->file != os::no_file) (void)os::close_file(impl_->file);
}

std::uint64_t InputFile::size_at_opening() const { return impl_->opening_size; }

// Changes no member, so threads can fill separate buffers at once. Short reads are continued until
// the span is full.
void InputFile::read_at(std::uint64_t offset, std::span<char> into) const {
    const Impl& f = *impl_;
    for (std::size_t done = 0; done < into.size();) {
        os::Error error;
        const std::size_t count = os::read_at(f.file, offset + done, into.data() + done, into.size() - done, error);
        if (error) f.fail_reading(*error);
        // Within the size at opening: the file was cut short meanwhile.
        if (count == 0) f.fail_cut_short();
        done += count;
    }
}

std::string_view InputFile::next_block() {
    act_on_interrupt();
    Impl& f = *impl_;
    f.buffer.resize(Impl::read_block);
    os::Error error;
    const std::size_t count = os::read_some(f.file, f.buffer.data(), f.buffer.size(), error);
    if (error) f.fail_reading(*error);
    if (count == 0 && f.offset < f.opening_size) f.fail_cut_short();
    f.offset += count;
    return {f.buffer.data(), count};
}

void InputFile::close() {
    if (impl_->file == os::no_file) return;
    const os::File file = impl_->file;
    impl_->file = os::no_file;
    if (const auto error = os::close_file(file))
        throw Failure("关闭文件“" + impl_->path + "”失败：" + reason_words(*error));
}

bool decode_default_text(std::string_view bytes, std::string& utf8) {
    if (bytes.size() > os::longest_decodable) throw Failure("结果日志中有一行太长，无法解码");
    return os::decode_default(bytes, utf8);
}

std::string read_small_file(const std::string& path, std::size_t limit) {
    os::Error error;
    const os::File file = os::open_input(path, error);
    if (error) throw Failure("无法打开文件“" + path + "”：" + reason_words(*error));
    std::string text;
    std::string why;
    const auto kind = os::kind_of(file, error);
    if (!error && kind != os::Kind::disk) why = "它不是普通文件";
    if constexpr (os::input_opens_without_blocking)
        if (!error && why.empty()) error = os::make_blocking(file);
    if (!error && why.empty() && os::disk_size(file) > limit) why = "文件太大";
    while (!error && why.empty()) {
        const std::size_t old = text.size();
        text.resize(old + (std::size_t{64} << 10));
        const std::size_t n = os::read_some(file, text.data() + old, text.size() - old, error);
        text.resize(old + n);
        if (n == 0) break;
        if (text.size() > limit) why = "文件太大";
    }
    const auto closed = os::close_file(file);
    if (!error && why.empty()) error = closed;
    if (error) why = reason_words(*error);
    if (!why.empty()) throw Failure("读取文件“" + path + "”失败：" + why);
    return text;
}

}  // namespace platform
