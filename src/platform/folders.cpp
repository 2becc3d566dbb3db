// Kept folders and their files, and their reports, written once over the
// system's calls.
#include "platform/folders.h"

#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/os_base.h"
#include "platform/platform.h"

// path_separator, make_directory() and list_directory(): OS calls only.
#include "folders.inc"  // the system's: posix/ or win32/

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

}  // namespace platform
