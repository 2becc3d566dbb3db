// Win32 implementation of the platform interface. Every call goes through
// the wide (UTF-16) API; the program's own strings stay UTF-8.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// windows.h first: the headers below rely on its types.
#include <bcrypt.h>
#include <objbase.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/stdout_writer.h"
#include "text/windows_command_line.h"

namespace platform {
namespace {

std::wstring widen(std::string_view utf8) {
    if (utf8.empty()) return {};
    if (utf8.size() > INT_MAX) throw Failure("文本太长，无法转换为 UTF-16");
    const int size = static_cast<int>(utf8.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    (void)::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    if (wide.size() > INT_MAX / 3) throw Failure("文本太长，无法转换为 UTF-8");
    const int size = static_cast<int>(wide.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    (void)::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

// The system's own wording of an error, in the user's language.
std::string reason(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message;
    if (length != 0 && text != nullptr) {
        std::wstring_view view(text, length);
        while (!view.empty() && (view.back() == L'\r' || view.back() == L'\n' || view.back() == L' '))
            view.remove_suffix(1);
        message = narrow(view);
    }
    if (text != nullptr) ::LocalFree(text);
    const std::string code = "错误代码 " + std::to_string(error);
    return message.empty() ? code : message + "（" + code + "）";
}

std::string last_reason() { return reason(::GetLastError()); }

class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~Handle() {
        if (h_ != nullptr) ::CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            (void)close();
            h_ = std::exchange(other.h_, nullptr);
        }
        return *this;
    }
    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    // Closes now; false with GetLastError() set if closing failed.
    bool close() {
        HANDLE h = h_;
        h_ = nullptr;
        return h == nullptr || ::CloseHandle(h) != 0;
    }

private:
    HANDLE h_ = nullptr;
};

std::optional<std::wstring> full_path(const std::wstring& path) {
    const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return std::nullopt;
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return std::nullopt;
    full.resize(length);
    return full;
}

// The 8.3 form of an existing path, or an empty one where the volume keeps
// no short names.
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

// Paths of MAX_PATH characters or more, relative ones resolved, only work
// in the \\?\ form, which takes a full, normalised path.
std::wstring api_path(const std::string& path) {
    std::wstring wide = widen(path);
    if (wide.rfind(LR"(\\?\)", 0) == 0) return wide;
    constexpr std::size_t short_enough = MAX_PATH - 12;  // CreateDirectoryW's limit
    const auto full = full_path(wide);
    if (!full || full->size() < short_enough) return wide;
    if (full->rfind(LR"(\\)", 0) == 0) return LR"(\\?\UNC\)" + full->substr(2);
    return LR"(\\?\)" + *full;
}

bool is_console(HANDLE h) {
    DWORD mode = 0;
    return h != nullptr && h != INVALID_HANDLE_VALUE && ::GetConsoleMode(h, &mode) != 0;
}

// A console gets UTF-16, so Chinese shows whatever its code page; a file
// or pipe gets the UTF-8 bytes. Returns 0 or the error.
DWORD write_stream(DWORD which, std::string_view utf8) {
    HANDLE h = ::GetStdHandle(which);
    if (is_console(h)) {
        const std::wstring wide = widen(utf8);
        std::wstring_view rest = wide;
        while (!rest.empty()) {
            // Old consoles refuse very long writes; never split a surrogate pair.
            std::size_t chunk = std::min<std::size_t>(rest.size(), 8192);
            if (chunk < rest.size() && IS_HIGH_SURROGATE(rest[chunk - 1])) --chunk;
            DWORD written = 0;
            if (::WriteConsoleW(h, rest.data(), static_cast<DWORD>(chunk), &written, nullptr) == 0)
                return ::GetLastError();
            rest.remove_prefix(std::min<std::size_t>(written == 0 ? chunk : written, rest.size()));
        }
        return 0;
    }
    while (!utf8.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(utf8.size(), std::size_t{1} << 30));
        DWORD written = 0;
        if (::WriteFile(h, utf8.data(), chunk, &written, nullptr) == 0) return ::GetLastError();
        if (written == 0) return ERROR_WRITE_FAULT;
        utf8.remove_prefix(written);
    }
    return 0;
}

// A line typed into the console, CR LF and all. Ctrl+Z at the start of a
// line means end of input, as it does for the C runtime.
std::optional<std::string> read_console_line(HANDLE in) {
    std::wstring line;
    std::array<wchar_t, 1024> buffer{};
    while (line.empty() || line.back() != L'\n') {
        DWORD count = 0;
        if (::ReadConsoleW(in, buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr) == 0)
            throw Failure("读取控制台输入失败：" + last_reason());
        if (count == 0) break;
        line.append(buffer.data(), count);
    }
    if (line.empty() || line.front() == L'\x1a') return std::nullopt;
    if (line.back() == L'\n') line.pop_back();
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    return narrow(line);
}

// One byte at a time, so nothing meant for the benchmark, which shares our
// stdin, or for a later answer is swallowed.
std::optional<std::string> read_redirected_line(HANDLE in) {
    static bool at_start = true;
    std::string line;
    bool any = false;
    while (true) {
        char c = 0;
        DWORD count = 0;
        if (::ReadFile(in, &c, 1, &count, nullptr) == 0) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;
            throw Failure("读取标准输入失败：" + reason(error));
        }
        if (count == 0) break;
        any = true;
        if (c == '\n') break;
        line.push_back(c);
    }
    if (at_start && any) {
        at_start = false;
        if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    }
    if (!any) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

bool acceptable_log(HANDLE h) {
    const DWORD type = ::GetFileType(h);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE || type == FILE_TYPE_CHAR;
}

// The log, inheritable, for appending only: with FILE_APPEND_DATA alone
// every write lands at the end, so that a process left behind by a run can
// only add lines, never overwrite. For the first run it is emptied first,
// through a handle that the benchmark never gets.
Handle open_log(const std::string& path, OutputMode mode) {
    const auto fail = [&](const std::string& why) { throw LogFailure("无法打开结果日志“" + path + "”：" + why); };
    const std::wstring name = api_path(path);
    constexpr DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    Handle log;
    if (mode == OutputMode::truncate) {
        const Handle writer(
            ::CreateFileW(name.c_str(), GENERIC_WRITE, share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!writer) fail(last_reason());
        if (!acceptable_log(writer.get())) fail("它不是普通文件、管道或字符设备");
        if (::GetFileType(writer.get()) == FILE_TYPE_DISK && ::SetEndOfFile(writer.get()) == 0) fail(last_reason());
        log = Handle(::ReOpenFile(writer.get(), FILE_APPEND_DATA | SYNCHRONIZE, share, 0));
        if (!log) fail(last_reason());
        if (::SetHandleInformation(log.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) == 0) fail(last_reason());
    } else {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        log = Handle(::CreateFileW(name.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, share, &inherit, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!log) fail(last_reason());
        if (!acceptable_log(log.get())) fail("它不是普通文件、管道或字符设备");
    }
    return log;
}

// An inheritable copy of one of our standard handles for the child; empty
// when we have none. Console pseudo handles of old Windows can't be
// duplicated this way; they are passed as they are.
HANDLE inheritable_copy(HANDLE h, Handle& copy) {
    if (h == nullptr || h == INVALID_HANDLE_VALUE) return nullptr;
    HANDLE duplicate = nullptr;
    if (::DuplicateHandle(::GetCurrentProcess(), h, ::GetCurrentProcess(), &duplicate, 0, TRUE,
                          DUPLICATE_SAME_ACCESS) == 0)
        return h;
    copy = Handle(duplicate);
    return duplicate;
}

// Limits what the child inherits to the given handles.
class HandleList {
public:
    explicit HandleList(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
        SIZE_T size = 0;
        (void)::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        storage_.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
        if (::InitializeProcThreadAttributeList(list, 1, 0, &size) == 0)
            throw Failure("无法准备 R15 的启动参数：" + last_reason());
        list_ = list;
        if (::UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                        handles_.size() * sizeof(HANDLE), nullptr, nullptr) == 0)
            throw Failure("无法准备 R15 的启动参数：" + last_reason());
    }
    ~HandleList() {
        if (list_ != nullptr) ::DeleteProcThreadAttributeList(list_);
    }
    HandleList(const HandleList&) = delete;
    HandleList& operator=(const HandleList&) = delete;
    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

private:
    std::vector<HANDLE> handles_;  // must outlive the list
    std::vector<unsigned char> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// Console pseudo handles of Windows 7 (low two bits set) make the handle
// list fail; they reach the child through STARTUPINFO all the same.
bool listable(HANDLE h) { return h != nullptr && (reinterpret_cast<ULONG_PTR>(h) & 3) != 3; }

// How long what a run left running gets to end by itself once asked.
constexpr std::chrono::milliseconds leftover_grace{2000};
constexpr DWORD poll_step_ms = 10;
// Windows' own exit status for a program ended by Ctrl+C.
constexpr UINT interrupted_status = 0xC000013AU;

// What the console control handler, on a thread of its own, must find
// consistent: the run in progress and the temporary page. Taken around
// every change of either; the handler takes it for good.
SRWLOCK state_lock = SRWLOCK_INIT;
HANDLE running_job = nullptr;      // the run's job, or nullptr
HANDLE running_process = nullptr;  // the benchmark, where no job could hold it
std::string running_log;
std::wstring temporary_page;  // empty when there is none

class StateLocked {
public:
    StateLocked() { ::AcquireSRWLockExclusive(&state_lock); }
    ~StateLocked() { ::ReleaseSRWLockExclusive(&state_lock); }
    StateLocked(const StateLocked&) = delete;
    StateLocked& operator=(const StateLocked&) = delete;
};

DWORD active_processes(HANDLE job) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
    if (::QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof(info), nullptr) == 0)
        return 0;
    return info.ActiveProcesses;
}

// Waits until the job is empty or `limit` has passed; true if empty.
bool wait_empty(HANDLE job, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (active_processes(job) != 0) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        ::Sleep(poll_step_ms);
    }
    return true;
}

BOOL CALLBACK close_window_of(HWND window, LPARAM pids) {
    DWORD pid = 0;
    (void)::GetWindowThreadProcessId(window, &pid);
    const auto& list = *reinterpret_cast<const std::vector<DWORD>*>(pids);
    if (std::find(list.begin(), list.end(), pid) != list.end()) (void)::PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

// Asks every process of the job to end as its user would: its windows closed.
void ask_to_close(HANDLE job) {
    std::vector<unsigned char> buffer(sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) + 1024 * sizeof(ULONG_PTR));
    auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(buffer.data());
    if (::QueryInformationJobObject(job, JobObjectBasicProcessIdList, list, static_cast<DWORD>(buffer.size()),
                                    nullptr) == 0)
        return;
    std::vector<DWORD> pids;
    for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i)
        pids.push_back(static_cast<DWORD>(list->ProcessIdList[i]));
    (void)::EnumWindows(close_window_of, reinterpret_cast<LPARAM>(&pids));
}

// Ends what the benchmark left running in its job: asked first, forced
// after the grace period; returns once the job is empty.
void end_leftovers(HANDLE job) {
    if (active_processes(job) == 0) return;
    ask_to_close(job);
    if (wait_empty(job, leftover_grace)) return;
    (void)::TerminateJobObject(job, 1);
    (void)wait_empty(job, std::chrono::hours(1));
}

const char* event_name(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
            return "Ctrl+C";
        case CTRL_BREAK_EVENT:
            return "Ctrl+Break";
        case CTRL_CLOSE_EVENT:
            return "关闭控制台窗口";
        case CTRL_LOGOFF_EVENT:
            return "用户注销";
        default:
            return "系统关机";
    }
}

// Ctrl+C, Ctrl+Break, a closed console window, log-off or shutdown end the
// program at once, as any failure does; nothing is undone but a half-written
// temporary page. The run in progress is stopped with all it started and
// waited for, so that nothing writes to the log after we are gone. The
// benchmark, a program with windows, never sees the console's event itself.
BOOL WINAPI on_console_event(DWORD event) {
    ::AcquireSRWLockExclusive(&state_lock);  // for good: the main thread starts nothing more
    std::string words;
    if (running_job != nullptr) {
        (void)::TerminateJobObject(running_job, interrupted_status);
        // Within the few seconds that Windows grants a closing console.
        (void)wait_empty(running_job, std::chrono::milliseconds(4000));
    } else if (running_process != nullptr) {
        (void)::TerminateProcess(running_process, interrupted_status);
        (void)::WaitForSingleObject(running_process, 4000);
    }
    if (running_job != nullptr || running_process != nullptr)
        words = "，已停止正在进行的 R15 运行，结果日志“" + running_log + "”保留已写入的内容";
    if (!temporary_page.empty()) (void)::DeleteFileW(temporary_page.c_str());
    write_err(std::string("错误：收到中断事件 ") + event_name(event) + words + "，程序结束\n");
    ::TerminateProcess(::GetCurrentProcess(), interrupted_status);
    return TRUE;
}

// The named mutex that claims our working directory, held till we end.
HANDLE claimed_directory = nullptr;

// The working directory as one name for all ways of reaching it: its final
// path (links and short names resolved), in upper case, as NTFS compares.
std::wstring directory_identity() {
    std::wstring path;
    const Handle dir(::CreateFileW(L".", 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (dir) {
        const DWORD needed = ::GetFinalPathNameByHandleW(dir.get(), nullptr, 0, FILE_NAME_NORMALIZED);
        if (needed != 0) {
            path.resize(needed);
            const DWORD length = ::GetFinalPathNameByHandleW(dir.get(), path.data(), needed, FILE_NAME_NORMALIZED);
            path.resize(length < needed ? length : 0);
        }
    }
    if (path.empty()) path = full_path(L".").value_or(L".");
    if (!path.empty()) (void)::CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
    return path;
}

}  // namespace

void init_process() {
    // Answers are read a whole line at a time, echoed as typed, which a
    // parent that left the console in raw mode would break.
    HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (is_console(in) && ::GetConsoleMode(in, &mode) != 0)
        (void)::SetConsoleMode(in, mode | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
    (void)::SetConsoleCtrlHandler(on_console_event, TRUE);
}

void claim_working_directory() {
    // A mutex named after the folder: no file, and gone with its last holder.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const wchar_t c : directory_identity()) {
        hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ULL;
    }
    std::array<wchar_t, 17> digits{};
    for (int i = 15; i >= 0; --i, hash >>= 4) digits[static_cast<std::size_t>(i)] = L"0123456789abcdef"[hash & 15];
    const std::wstring name = L"Global\\r15loop-folder-" + std::wstring(digits.data(), 16);
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
    const DWORD error = ::GetLastError();
    if (mutex != nullptr && error != ERROR_ALREADY_EXISTS) {
        claimed_directory = mutex;
        return;
    }
    if (mutex != nullptr) ::CloseHandle(mutex);
    // Anything else than another holder (no named objects here, say): go on unguarded.
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED)
        throw Failure(
            "此文件夹中已有另一个 r15loop 在运行，同一文件夹一次只能进行一个循环，本次未做任何事（锁定文件夹：" +
            reason(error) + "）");
}

std::optional<std::string> detail::write_stdout(std::string_view utf8) {
    const auto error = write_stream(STD_OUTPUT_HANDLE, utf8);
    if (error == 0) return std::nullopt;
    return reason(error);
}

void write_err(std::string_view utf8) noexcept {
    try {
        (void)write_stream(STD_ERROR_HANDLE, utf8);
    } catch (...) {
        // nothing sensible is left to do with an error while reporting one
    }
}

std::optional<std::string> read_line() {
    flush_out();
    HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    if (in == nullptr || in == INVALID_HANDLE_VALUE) return std::nullopt;
    return is_console(in) ? read_console_line(in) : read_redirected_line(in);
}

std::string current_directory() {
    std::wstring buffer(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0) throw Failure("无法读取当前工作目录：" + last_reason());
        if (length < buffer.size()) {
            buffer.resize(length);
            return narrow(buffer);
        }
        buffer.resize(length);  // the size needed, terminator included
    }
}

std::string join_path(std::string_view dir, std::string_view name) {
    std::string path(dir);
    if (path.empty() || (path.back() != '\\' && path.back() != '/')) path.push_back('\\');
    path.append(name);
    return path;
}

void run_to_file(const std::string& program, const std::vector<std::string>& args, const std::string& output_path,
                 OutputMode mode) {
    const Handle log = open_log(output_path, mode);

    Handle input_copy;
    Handle error_copy;
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof(startup);
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = inheritable_copy(::GetStdHandle(STD_INPUT_HANDLE), input_copy);
    startup.StartupInfo.hStdOutput = log.get();
    startup.StartupInfo.hStdError = inheritable_copy(::GetStdHandle(STD_ERROR_HANDLE), error_copy);
    std::vector<HANDLE> inherited;
    for (HANDLE h : {startup.StartupInfo.hStdInput, startup.StartupInfo.hStdOutput, startup.StartupInfo.hStdError})
        if (listable(h)) inherited.push_back(h);
    const HandleList handle_list(std::move(inherited));
    startup.lpAttributeList = handle_list.get();

    // The run's job holds the benchmark and all it starts, and takes them
    // with it when it is closed, even when we are killed.
    const Handle job(::CreateJobObjectW(nullptr, nullptr));
    if (job) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        (void)::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits));
    }

    std::wstring command_line = widen(text::windows_command_line(program, args));
    PROCESS_INFORMATION process{};
    const auto start = [&](const std::wstring& application) {
        // Suspended until it is in the job, so that nothing it starts escapes.
        return ::CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                                EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED, nullptr, nullptr, &startup.StartupInfo,
                                &process) != 0;
    };
    const std::wstring plain = widen(program);
    Handle thread;
    Handle child;
    {
        const StateLocked locked;
        // A long-path-aware Windows takes a long program path as it is; others
        // may take its \\?\ form or its short (8.3) name. The first failure is
        // the one reported.
        if (!start(plain)) {
            const DWORD error = ::GetLastError();
            const std::wstring prefixed = api_path(program);
            const bool started = prefixed != plain && (start(prefixed) || start(short_path(prefixed)));
            if (!started) throw Failure("无法启动 R15“" + program + "”：" + reason(error));
        }
        thread = Handle(process.hThread);
        child = Handle(process.hProcess);
        // Inside a job that allows no other (before Windows 8) it runs as before, on its own.
        if (job && ::AssignProcessToJobObject(job.get(), child.get()) != 0)
            running_job = job.get();
        else
            running_process = child.get();
        running_log = output_path;
        (void)::ResumeThread(thread.get());
    }
    (void)::WaitForSingleObject(child.get(), INFINITE);
    if (running_job != nullptr) end_leftovers(job.get());
    const StateLocked locked;
    running_job = nullptr;
    running_process = nullptr;
}

namespace {

constexpr std::uint64_t map_window = std::uint64_t{4} << 20;  // a multiple of the allocation granularity
constexpr std::size_t read_block = std::size_t{64} << 10;

// A disk or share that fails while a mapped page comes in raises an
// in-page error instead of a read error; a file cut short under the view
// raises an access violation inside it (so Wine does it for any failure).
// While a view is mapped either is reported like the read error it is;
// nothing has been listed yet.
std::string in_page_report;
const char* volatile view_begin = nullptr;
const char* volatile view_end = nullptr;

LONG WINAPI on_in_page_error(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    const auto* address =
        record.NumberParameters >= 2 ? reinterpret_cast<const char*>(record.ExceptionInformation[1]) : nullptr;
    const bool in_view = address != nullptr && address >= view_begin && address < view_end;
    if (record.ExceptionCode != EXCEPTION_IN_PAGE_ERROR &&
        !(record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && in_view))
        return EXCEPTION_CONTINUE_SEARCH;
    write_err(in_page_report);
    ::TerminateProcess(::GetCurrentProcess(), 1);
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

struct InputFile::Impl {
    Handle file;
    Handle mapping;
    std::string path;
    std::uint64_t mapped_size = 0;  // bytes to map, from the size at opening
    std::uint64_t offset = 0;       // of the next view
    const void* view = nullptr;
    std::string buffer;            // for reading what isn't mapped
    void* guard_handle = nullptr;  // the in-page error report, once armed

    void unmap() {
        view_begin = nullptr;
        view_end = nullptr;
        if (view != nullptr) (void)::UnmapViewOfFile(view);
        view = nullptr;
    }
    void guard() {
        if (guard_handle != nullptr) return;
        in_page_report = "错误：读取文件“" + path + "”失败：文件在读取时被截短或无法读出（页面读取错误）\n";
        guard_handle = ::AddVectoredExceptionHandler(1, on_in_page_error);
    }
    void unguard() {
        unmap();
        if (guard_handle != nullptr) (void)::RemoveVectoredExceptionHandler(guard_handle);
        guard_handle = nullptr;
    }
    // Reads on from `offset` instead of mapping.
    void stop_mapping() {
        mapped_size = 0;
        (void)mapping.close();
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(offset);
        if (::SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN) == 0)
            throw Failure("读取文件“" + path + "”失败：" + last_reason());
    }
};

InputFile::InputFile(const std::string& path) : impl_(std::make_unique<Impl>()) {
    impl_->path = path;
    impl_->file = Handle(::CreateFileW(api_path(path).c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!impl_->file) throw Failure("无法打开文件“" + path + "”：" + last_reason());
    if (!acceptable_log(impl_->file.get())) throw Failure("无法打开文件“" + path + "”：它不是普通文件、管道或字符设备");
    LARGE_INTEGER size{};
    // An empty file can't be mapped; neither can a pipe or a device.
    if (::GetFileType(impl_->file.get()) != FILE_TYPE_DISK || ::GetFileSizeEx(impl_->file.get(), &size) == 0 ||
        size.QuadPart <= 0)
        return;
    impl_->mapping = Handle(::CreateFileMappingW(impl_->file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (impl_->mapping) impl_->mapped_size = static_cast<std::uint64_t>(size.QuadPart);
}

InputFile::~InputFile() { impl_->unguard(); }

std::string_view InputFile::next_block() {
    Impl& f = *impl_;
    f.unmap();
    if (f.offset < f.mapped_size) {
        const auto size = static_cast<std::size_t>(std::min(map_window, f.mapped_size - f.offset));
        f.view = ::MapViewOfFile(f.mapping.get(), FILE_MAP_READ, static_cast<DWORD>(f.offset >> 32),
                                 static_cast<DWORD>(f.offset & 0xFFFFFFFFU), size);
        if (f.view != nullptr) {
            f.guard();
            view_begin = static_cast<const char*>(f.view);
            view_end = view_begin + size;
            f.offset += size;
            return {static_cast<const char*>(f.view), size};
        }
        f.stop_mapping();
    } else if (f.offset > 0 && f.offset == f.mapped_size) {
        f.stop_mapping();  // what was appended since the opening follows the mapped part
    }
    f.buffer.resize(read_block);
    DWORD count = 0;
    if (::ReadFile(f.file.get(), f.buffer.data(), static_cast<DWORD>(f.buffer.size()), &count, nullptr) == 0)
        throw Failure("读取文件“" + f.path + "”失败：" + last_reason());
    return {f.buffer.data(), count};
}

void InputFile::close() {
    impl_->unguard();
    (void)impl_->mapping.close();
    if (!impl_->file.close()) throw Failure("关闭文件“" + impl_->path + "”失败：" + last_reason());
}

bool decode_default_text(std::string_view bytes, std::string& utf8) {
    if (bytes.size() > INT_MAX / 3) throw Failure("结果日志中有一行太长，无法解码");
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

namespace {

// 16 hex digits that nobody can guess ahead of us.
std::string unpredictable_suffix() {
    std::array<unsigned char, 8> bytes{};
    if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
        // Without the system's generator, still no name that the pid alone gives away.
        LARGE_INTEGER now{};
        (void)::QueryPerformanceCounter(&now);
        static std::uint64_t counter = 0;
        std::uint64_t mixed =
            static_cast<std::uint64_t>(now.QuadPart) ^ (++counter * 0x9E3779B97F4A7C15ULL) ^ ::GetCurrentProcessId();
        for (auto& b : bytes) {
            b = static_cast<unsigned char>(mixed);
            mixed = (mixed >> 8) | (mixed << 56);
        }
    }
    std::string text;
    for (const unsigned char b : bytes) {
        text.push_back("0123456789abcdef"[b >> 4]);
        text.push_back("0123456789abcdef"[b & 15]);
    }
    return text;
}

}  // namespace

void write_file_replacing(const std::string& path, std::string_view content) {
    // A fresh file under a name nobody can have prepared: never one that is
    // there already, and never through a link or other reparse point.
    std::string temporary;
    std::wstring wide_temporary;
    Handle file;
    DWORD error = 0;
    constexpr int attempts = 100;
    for (int i = 0; i < attempts && !file; ++i) {
        temporary = path + ".tmp-" + unpredictable_suffix();
        wide_temporary = api_path(temporary);
        const StateLocked locked;
        // Shared for deleting: an interrupt removes it while it is open.
        file = Handle(::CreateFileW(wide_temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        error = ::GetLastError();
        if (file) temporary_page = wide_temporary;
        if (!file && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    if (!file) throw Failure("无法写入文件“" + path + "”：无法创建临时文件“" + temporary + "”：" + reason(error));
    error = 0;
    while (error == 0 && !content.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), std::size_t{1} << 30));
        DWORD written = 0;
        if (::WriteFile(file.get(), content.data(), chunk, &written, nullptr) == 0)
            error = ::GetLastError();
        else
            content.remove_prefix(written);
    }
    if (error == 0 && ::FlushFileBuffers(file.get()) == 0) error = ::GetLastError();
    const StateLocked locked;
    if (!file.close() && error == 0) error = ::GetLastError();
    if (error == 0 && ::MoveFileExW(wide_temporary.c_str(), api_path(path).c_str(),
                                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0)
        error = ::GetLastError();
    if (error != 0) (void)::DeleteFileW(wide_temporary.c_str());
    temporary_page.clear();
    if (error != 0) throw Failure("无法写入文件“" + path + "”：" + reason(error));
}

void open_document(const std::string& path) {
    // Shell extensions behind the default verb may need COM.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // The shell works within MAX_PATH: a page deeper down goes by its short name.
    std::wstring file = widen(path);
    if (const std::wstring long_form = api_path(path); long_form != file) {
        std::wstring shorter = short_path(long_form);
        if (!shorter.empty()) file = std::move(shorter);
    }
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // We exit right after: the shell must be done before the call returns.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    const bool opened = ::ShellExecuteExW(&info) != 0;
    const DWORD error = ::GetLastError();
    if (SUCCEEDED(com)) ::CoUninitialize();
    if (!opened) throw Failure("无法打开曲线图页面“" + path + "”：" + reason(error) + "（页面已写好）");
}

}  // namespace platform
