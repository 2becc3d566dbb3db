// Standard output through one buffer, so a long listing costs few writes;
// flushed before every read, so a prompt always shows first.
#include "platform/platform.h"
#include "platform/stdout_writer.h"

namespace platform {
namespace {

constexpr std::size_t out_buffer_limit = std::size_t{64} << 10;

std::string& out_buffer() {
    static std::string buffer;
    return buffer;
}

}  // namespace

void write_out(std::string_view utf8) {
    std::string& buffer = out_buffer();
    buffer.append(utf8);
    if (buffer.size() >= out_buffer_limit) flush_out();
}

void flush_out() {
    std::string& buffer = out_buffer();
    if (buffer.empty()) return;
    const auto error = detail::write_stdout(buffer);
    buffer.clear();
    if (error) throw Failure("写入标准输出失败：" + *error);
}

}  // namespace platform
