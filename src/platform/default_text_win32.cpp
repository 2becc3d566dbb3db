// Windows: the default text encoding is the ANSI code page (936 on a
// Chinese system), decoded through UTF-16. OS calls only.
#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/default_text_os.h"
#include "platform/os_win32.h"

namespace platform::os {

// What MultiByteToWideChar takes, and what comes back of it as UTF-8.
std::size_t longest_decodable() noexcept { return INT_MAX / 3; }

bool decode_default(std::string_view bytes, std::string& utf8) {
    const UINT code_page = ::GetACP();
    const int size = static_cast<int>(bytes.size());
    DWORD flags = MB_ERR_INVALID_CHARS;
    int length = ::MultiByteToWideChar(code_page, flags, bytes.data(), size, nullptr, 0);
    if (length == 0 && ::GetLastError() == ERROR_INVALID_FLAGS) {
        // The few code pages that can't check their input decode unchecked.
        flags = 0;
        length = ::MultiByteToWideChar(code_page, flags, bytes.data(), size, nullptr, 0);
    }
    if (length == 0) return false;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (::MultiByteToWideChar(code_page, flags, bytes.data(), size, wide.data(), length) != length) return false;
    utf8 = narrow(wide);
    return true;
}

}  // namespace platform::os
