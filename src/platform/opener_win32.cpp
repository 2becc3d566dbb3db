// Windows: the page goes to the shell's default verb for it. OS calls only;
// the report is in opener.cpp.
// clang-format off
#include "platform/os_win32.h"
#include <objbase.h>
#include <shellapi.h>
// clang-format on

#include <chrono>
#include <string>
#include <utility>

#include "platform/opener_os.h"

namespace platform::os {
namespace {

// The shell works within MAX_PATH: a page deeper down goes by its short name.
std::wstring shell_path(const std::string& path) {
    std::wstring file = widen(path);
    if (const std::wstring long_form = api_path(path); long_form != file) {
        std::wstring shorter = short_path(long_form);
        if (!shorter.empty()) file = std::move(shorter);
    }
    return file;
}

}  // namespace

// The shell returns once it has handed the page on, without waiting for
// the viewer: nothing is left to wait for.
Opening hand_to_desktop(const std::string& path, std::chrono::milliseconds /*moment*/) {
    // Shell extensions behind the default verb may need COM.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const std::wstring file = shell_path(path);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // We exit right after: the shell must be done before the call returns.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    const bool opened = ::ShellExecuteExW(&info) != 0;
    const DWORD error = ::GetLastError();
    if (SUCCEEDED(com)) ::CoUninitialize();
    Opening o;
    if (!opened) {
        o.end = Opening::End::refused;
        o.reason = reason(error);
    }
    return o;
}

}  // namespace platform::os
