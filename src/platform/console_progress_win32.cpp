// Windows: the series in the console's title and on its taskbar button, the
// machine kept awake, and the failure pause. A console without a window
// (Windows Terminal, a pipe) or a shell without a taskbar simply shows
// nothing. OS calls only.
// clang-format off
#include "platform/os_win32.h"
#include <objbase.h>
#include <shobjidl.h>
// clang-format on

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console_progress_os.h"

namespace platform::os {
namespace {

struct Taskbar {
    bool com = false;
    ITaskbarList3* list = nullptr;
    HWND window = nullptr;
};

Taskbar taskbar;
std::wstring earlier_title;

}  // namespace

bool save_title() noexcept {
    std::array<wchar_t, 1024> title{};
    const DWORD length = ::GetConsoleTitleW(title.data(), static_cast<DWORD>(title.size()));
    if (length == 0 && ::GetLastError() != ERROR_SUCCESS) return false;  // no console
    try {
        earlier_title.assign(title.data(), std::min<std::size_t>(length, title.size() - 1));
    } catch (...) {
        return false;  // out of memory for the title: show none
    }
    return true;
}

void set_title(std::string_view title) noexcept {
    try {
        (void)::SetConsoleTitleW(widen(title).c_str());
    } catch (...) {
        // out of memory for a title: show none
    }
}

void bring_back_title() noexcept { (void)::SetConsoleTitleW(earlier_title.c_str()); }

void open_taskbar() noexcept {
    taskbar.window = ::GetConsoleWindow();
    if (taskbar.window == nullptr) return;
    const HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    taskbar.com = SUCCEEDED(init);
    void* list = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3, &list))) return;
    taskbar.list = static_cast<ITaskbarList3*>(list);
    if (FAILED(taskbar.list->HrInit())) {
        taskbar.list->Release();
        taskbar.list = nullptr;
    }
}

void show_on_taskbar(std::int64_t done, std::int64_t total, bool error) noexcept {
    if (taskbar.list == nullptr) return;
    (void)taskbar.list->SetProgressState(taskbar.window, error ? TBPF_ERROR : TBPF_NORMAL);
    (void)taskbar.list->SetProgressValue(taskbar.window, static_cast<ULONGLONG>(done), static_cast<ULONGLONG>(total));
}

void show_taskbar_error() noexcept {
    if (taskbar.list != nullptr) (void)taskbar.list->SetProgressState(taskbar.window, TBPF_ERROR);
}

void close_taskbar() noexcept {
    if (taskbar.list != nullptr) {
        (void)taskbar.list->SetProgressState(taskbar.window, TBPF_NOPROGRESS);
        taskbar.list->Release();
        taskbar.list = nullptr;
    }
    if (taskbar.com) ::CoUninitialize();
    taskbar.com = false;
}

void keep_awake(bool on) noexcept {
    (void)::SetThreadExecutionState(on ? ES_CONTINUOUS | ES_SYSTEM_REQUIRED : ES_CONTINUOUS);
}

ConsoleFacts console_facts() noexcept {
    ConsoleFacts facts;
    std::array<DWORD, 2> processes{};
    facts.sole_process = ::GetConsoleProcessList(processes.data(), static_cast<DWORD>(processes.size())) == 1;
    DWORD mode = 0;
    facts.input_is_console = ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
    facts.output_is_console = ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
    // None, or hidden, for a task run whether the user is logged on or not.
    HWND window = ::GetConsoleWindow();
    facts.window_visible = window != nullptr && ::IsWindowVisible(window) != 0;
    return facts;
}

void wait_for_key(std::string_view prompt) noexcept {
    try {
        const std::wstring text = widen(prompt);
        DWORD written = 0;
        (void)::WriteConsoleW(::GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
                              nullptr);
    } catch (...) {
        // the wait matters more than its prompt
    }
    auto* const in = ::GetStdHandle(STD_INPUT_HANDLE);
    // Keys typed before the failure are no answer to this.
    (void)::FlushConsoleInputBuffer(in);
    INPUT_RECORD record{};
    DWORD read = 0;
    while (::ReadConsoleInputW(in, &record, 1, &read) != 0 && read == 1) {
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown != 0) return;
    }
}

}  // namespace platform::os
