// Win32 helpers that the OS files of every piece share. OS calls only.
#include "platform/win32/os.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/internal.h"

namespace platform::os {

std::wstring widen(std::string_view utf8) {
    // The conversion call fails on a zero length, so empty input is answered here.
    if (utf8.empty()) return {};
    if (utf8.size() > INT_MAX) fail_too_long_for(Encoding::utf16);
    const int size = static_cast<int>(utf8.size());
    // The first call only measures. With an explicit size no terminator is counted, and with flags
    // 0 malformed UTF-8 turns into replacement characters instead of failing.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    (void)::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    // One UTF-16 unit takes at most three UTF-8 bytes (a surrogate pair takes four for two units),
    // so under this limit `length` can't overflow an int.
    if (wide.size() > INT_MAX / 3) fail_too_long_for(Encoding::utf8);
    const int size = static_cast<int>(wide.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    (void)::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::optional<std::wstring> full_path(const std::wstring& path) {
    const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return std::nullopt;
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    // `needed` counts the terminator, a successful `length` doesn't: "C:\a" gives 5, then 4. A
    // `length` of `needed` or more means the result outgrew the buffer between the calls.
    if (length == 0 || length >= needed) return std::nullopt;
    full.resize(length);
    return full;
}

std::wstring short_path(const std::wstring& path) {
    const DWORD needed = ::GetShortPathNameW(path.c_str(), nullptr, 0);
    if (needed == 0) return {};
    std::wstring result(needed, L'\0');
    const DWORD length = ::GetShortPathNameW(path.c_str(), result.data(), needed);
    if (length == 0 || length >= needed) return {};
    result.resize(length);
    if (result.rfind(LR"(\\?\)", 0) == 0 && result.size() - 4 < MAX_PATH) result.erase(0, 4);
    return result;
}

std::wstring api_path(const std::string& path) {
    std::wstring wide = widen(path);
    if (wide.rfind(LR"(\\?\)", 0) == 0) return wide;
    constexpr std::size_t short_enough = MAX_PATH - 12;  // CreateDirectoryW's limit
    const auto full = full_path(wide);
    // The full form decides, since a short relative path can resolve to a long one: at 247
    // characters the path goes back as given, at 248 it gets the prefix.
    if (!full || full->size() < short_enough) return wide;
    // The UNC form replaces the two leading backslashes: \\server\share becomes
    // \\?\UNC\server\share.
    if (full->rfind(LR"(\\)", 0) == 0) return LR"(\\?\UNC\)" + full->substr(2);
    return LR"(\\?\)" + *full;
}

bool is_console(HANDLE h) {
    DWORD mode = 0;
    // GetConsoleMode fails for a file or pipe, which tells redirected output from a console.
    return h != nullptr && h != INVALID_HANDLE_VALUE && ::GetConsoleMode(h, &mode) != 0;
}

DWORD active_processes(HANDLE job) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
    if (::QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof(info), nullptr) == 0)
        return 0;
    return info.ActiveProcesses;
}

Error write_handle(HANDLE h, std::string_view data) {
    while (!data.empty()) {
        // WriteFile takes a DWORD count, so larger data goes in steps of at most 1 GiB.
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), std::size_t{1} << 30));
        DWORD written = 0;
        if (::WriteFile(h, data.data(), chunk, &written, nullptr) == 0) return last_reason();
        // Success with nothing written would otherwise repeat this loop forever.
        if (written == 0) return reason(ERROR_WRITE_FAULT);
        data.remove_prefix(written);
    }
    return std::nullopt;
}

}  // namespace platform::os
