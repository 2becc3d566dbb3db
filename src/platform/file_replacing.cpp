// A file replaced only once its whole new content is safely written, and
// its reports, written once over the system's calls.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/internal.h"
#include "platform/os_base.h"
#include "platform/platform.h"

// create_new() (a fresh file under a path that was not there, never
// reached through a link; `exists` tells that the name was taken),
// write_all(), flush_to_disk(), rename_replacing(), unpredictable_bytes()
// (from the system's generator) and process_id().
#include "file_replacing.inc"  // the system's: posix/ or win32/

namespace platform {
namespace {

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

// A fresh file under a name nobody can have prepared next to `path`: never
// one that is there already, and never through a link planted in our way.
// It becomes the temporary file, for an interrupt to remove.
os::File create_temporary(const std::string& path, std::string& temporary) {
    os::File file = os::no_file;
    os::Error error;
    constexpr int attempts = 100;
    for (int i = 0; i < attempts && file == os::no_file; ++i) {
        temporary = path + ".tmp-" + unpredictable_suffix();
        bool exists = false;
        const StateLocked locked;
        file = os::create_new(temporary, exists, error);
        if (file != os::no_file) temporary_file() = temporary;
        if (file == os::no_file && !exists) break;
    }
    if (file == os::no_file)
        throw Failure("无法写入文件“" + path + "”：无法创建临时文件“" + temporary + "”：" +
                      (error ? reason_words(*error) : std::string()));
    return file;
}

}  // namespace

void write_file_replacing(const std::string& path, std::string_view content) {
    act_on_interrupt();
    std::string temporary;
    const os::File file = create_temporary(path, temporary);
    os::Error error = os::write_all(file, content);
    if (!error) error = os::flush_to_disk(file);
    act_on_interrupt();  // the file is not in place yet: an interrupt now leaves the old one
    {
        const StateLocked locked;
        const auto closed = os::close_file(file);
        if (!error) error = closed;
        if (!error) error = os::rename_replacing(temporary, path);
        if (error) os::remove_file(temporary);
        temporary_file().clear();
    }
    if (!error) return;
    throw FileFailure("无法写入文件“" + path + "”：" + reason_words(*error), os::kind_at(path));
}

}  // namespace platform
