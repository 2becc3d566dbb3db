// Windows: a fresh file by CREATE_NEW, made durable by FlushFileBuffers,
// put in place by MoveFileEx. OS calls only; what they mean, and every
// report, is in file_replacing.cpp.
// clang-format off
#include "platform/os_win32.h"
#include <bcrypt.h>
// clang-format on

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_replacing_os.h"

namespace platform::os {

File create_new(const std::string& path, bool& exists, Error& error) {
    // Shared for deleting: an interrupt removes it while it is open. Never
    // through a link or other reparse point.
    HANDLE h = ::CreateFileW(api_path(path).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h != INVALID_HANDLE_VALUE) return file_of(h);
    const DWORD e = ::GetLastError();
    exists = e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS;
    error = reason(e);
    return no_file;
}

Error write_all(File file, std::string_view data) { return write_handle(handle_of(file), data); }

Error flush_to_disk(File file) {
    if (::FlushFileBuffers(handle_of(file)) == 0) return last_reason();
    return std::nullopt;
}

Error rename_replacing(const std::string& from, const std::string& to) {
    if (::MoveFileExW(api_path(from).c_str(), api_path(to).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0)
        return last_reason();
    return std::nullopt;
}

void remove_file(const std::string& path) noexcept {
    try {
        (void)::DeleteFileW(api_path(path).c_str());  // cleaning up after what is reported instead
    } catch (...) {
        // a path too long to convert was never created
    }
}

bool unpredictable_bytes(unsigned char* bytes, std::size_t count) noexcept {
    return BCRYPT_SUCCESS(
        ::BCryptGenRandom(nullptr, bytes, static_cast<ULONG>(count), BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

std::uint64_t process_id() noexcept { return ::GetCurrentProcessId(); }

}  // namespace platform::os
