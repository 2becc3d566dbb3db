// Windows: the system's text for an error code, in the user's language.
// OS calls only.
#include <string>
#include <string_view>

#include "platform/os_win32.h"
#include "platform/reasons_os.h"

namespace platform::os {

std::string system_text(unsigned long code) {
    wchar_t* text = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message;
    if (length != 0 && text != nullptr) {
        std::wstring_view view(text, length);
        while (!view.empty() && (view.back() == L'\r' || view.back() == L'\n' || view.back() == L' '))
            view.remove_suffix(1);
        message = narrow(view);
    }
    if (text != nullptr) ::LocalFree(text);
    return message;
}

}  // namespace platform::os
