/*
 * Reads the title of the current console as UTF-16 and returns it as UTF-8, or an empty string if
 * there is none.
 */
#include <windows.h>

#include <array>
#include <string>

#include "console_title.h"

namespace fake {

std::string console_title() {
    std::array<wchar_t, 1024> wide{};
    const DWORD length = ::GetConsoleTitleW(wide.data(), static_cast<DWORD>(wide.size() - 1));
    if (length == 0) return {};
    const int size = static_cast<int>(length);
    // The first call only measures; the explicit length keeps a terminating zero out of the
    // result.
    std::string utf8(
        static_cast<std::size_t>(::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr)),
        '\0');
    (void)::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), static_cast<int>(utf8.size()), nullptr,
                                nullptr);
    return utf8;
}

}  // namespace fake
