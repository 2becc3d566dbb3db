// The series in the console's title and on its taskbar button, the machine
// kept awake, and the failure pause. Each call is best effort: a console
// without a window (Windows Terminal, a pipe) or a shell without a taskbar
// simply shows nothing.
#include "platform/windows_api.h"
// windows.h first: the headers below rely on its types.
#include <objbase.h>
#include <shobjidl.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console_progress.h"

namespace platform {
namespace {

struct Progress {
    bool title_saved = false;
    std::wstring earlier_title;
    bool com = false;
    ITaskbarList3* taskbar = nullptr;
    HWND window = nullptr;
    bool error = false;
};

Progress& progress() {
    static Progress p;
    return p;
}

std::wstring wide(std::string_view utf8) {
    const int size = static_cast<int>(utf8.size());
    std::wstring out(static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)), L'\0');
    (void)::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), static_cast<int>(out.size()));
    return out;
}

void save_title(Progress& p) {
    std::array<wchar_t, 1024> title{};
    const DWORD length = ::GetConsoleTitleW(title.data(), static_cast<DWORD>(title.size()));
    if (length == 0 && ::GetLastError() != ERROR_SUCCESS) return;  // no console
    p.earlier_title.assign(title.data(), std::min<std::size_t>(length, title.size() - 1));
    p.title_saved = true;
}

// The taskbar button of the console window, if there is one.
void open_taskbar(Progress& p) {
    p.window = ::GetConsoleWindow();
    if (p.window == nullptr) return;
    const HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    p.com = SUCCEEDED(init);
    void* list = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3, &list))) return;
    p.taskbar = static_cast<ITaskbarList3*>(list);
    if (FAILED(p.taskbar->HrInit())) {
        p.taskbar->Release();
        p.taskbar = nullptr;
    }
}

}  // namespace

void show_progress(std::string_view title, std::int64_t done, std::int64_t total) noexcept {
    try {
        Progress& p = progress();
        if (!p.title_saved) {
            save_title(p);
            if (!p.title_saved) return;
            open_taskbar(p);
        }
        (void)::SetConsoleTitleW(wide(title).c_str());
        if (p.taskbar != nullptr && total > 0) {
            (void)p.taskbar->SetProgressState(p.window, p.error ? TBPF_ERROR : TBPF_NORMAL);
            (void)p.taskbar->SetProgressValue(p.window, static_cast<ULONGLONG>(done), static_cast<ULONGLONG>(total));
        }
    } catch (...) {
        // out of memory for a title: show none
    }
}

void show_progress_error() noexcept {
    Progress& p = progress();
    p.error = true;
    if (p.taskbar != nullptr) (void)p.taskbar->SetProgressState(p.window, TBPF_ERROR);
}

void clear_progress() noexcept {
    Progress& p = progress();
    if (p.title_saved) (void)::SetConsoleTitleW(p.earlier_title.c_str());
    if (p.taskbar != nullptr) {
        (void)p.taskbar->SetProgressState(p.window, TBPF_NOPROGRESS);
        p.taskbar->Release();
        p.taskbar = nullptr;
    }
    if (p.com) ::CoUninitialize();
    p.com = false;
    p.title_saved = false;
    p.error = false;
}

void restore_title() noexcept {
    const Progress& p = progress();
    if (p.title_saved) (void)::SetConsoleTitleW(p.earlier_title.c_str());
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
    return facts;
}

void wait_for_key(std::string_view prompt) noexcept {
    try {
        const std::wstring text = wide(prompt);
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

}  // namespace platform
