// Kept folders and their files, and their reports, written once over the
// system's calls.
#include "platform/folders.h"

#include <cstddef>
#include <string>
#include <vector>

#include "platform/files_os.h"
#include "platform/internal.h"
#include "platform/os_base.h"
#include "platform/platform.h"

// path_separator, make_directory() and list_directory(): OS calls only.
#ifdef _WIN32
#include "platform/win32/folders.inc"
#else
#include "platform/posix/folders.inc"
#endif

namespace platform {

std::string path_in(const std::string& folder, const std::string& name) { return folder + os::path_separator + name; }

void make_folder(const std::string& path) {
    if (const auto error = os::make_directory(path))
        throw Failure("无法创建文件夹“" + path + "”：" + reason_words(*error));
}

std::vector<std::string> file_names(const std::string& path) {
    std::vector<std::string> names;
    if (const auto error = os::list_directory(path, names))
        throw Failure("无法读取文件夹“" + path + "”：" + reason_words(*error));
    return names;
}

std::string read_small_file(const std::string& path, std::size_t limit) {
    os::Error error;
    const os::File file = os::open_input(path, error);
    if (error) throw Failure("无法打开文件“" + path + "”：" + reason_words(*error));
    std::string text;
    std::string why;
    const auto kind = os::kind_of(file, error);
    if (!error && kind != os::Kind::disk) why = "它不是普通文件";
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
