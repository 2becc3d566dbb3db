// Win32 primitives of the platform layer: OS calls only, each giving back
// the OS's reason. What to do with them, and every report, is in
// platform.cpp, shared with POSIX. Every call goes through the wide
// (UTF-16) API; the program's own strings stay UTF-8.
// windows.h first: the headers below rely on its types.
// clang-format off
#include "platform/windows_api.h"
#include <bcrypt.h>
#include <objbase.h>
#include <shellapi.h>
// clang-format on

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console_progress.h"
#include "platform/os_primitives.h"
#include "platform/platform.h"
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
    HANDLE release() { return std::exchange(h_, nullptr); }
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
        if (::InitializeProcThreadAttributeList(list, 1, 0, &size) == 0) {
            error_ = "准备启动参数失败：" + last_reason();
            return;
        }
        list_ = list;
        if (::UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                        handles_.size() * sizeof(HANDLE), nullptr, nullptr) == 0)
            error_ = "准备启动参数失败：" + last_reason();
    }
    ~HandleList() {
        if (list_ != nullptr) ::DeleteProcThreadAttributeList(list_);
    }
    HandleList(const HandleList&) = delete;
    HandleList& operator=(const HandleList&) = delete;
    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }
    const os::Error& error() const { return error_; }

private:
    os::Error error_;
    std::vector<HANDLE> handles_;  // must outlive the list
    std::vector<unsigned char> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// Console pseudo handles of Windows 7 (low two bits set) make the handle
// list fail; they reach the child through STARTUPINFO all the same.
bool listable(HANDLE h) { return h != nullptr && (reinterpret_cast<ULONG_PTR>(h) & 3) != 3; }

HANDLE handle_of(os::File file) {
    return reinterpret_cast<HANDLE>(file);  // NOLINT(performance-no-int-to-ptr): a HANDLE kept as an integer
}
os::File file_of(HANDLE h) { return h == nullptr ? os::no_file : reinterpret_cast<os::File>(h); }

// Windows' own exit status for a program ended by Ctrl+C.
constexpr UINT interrupted_status = 0xC000013AU;

// What the console control handler, on a thread of its own, must find
// consistent: the run in progress and the temporary page. Taken around
// every change of either; the handler takes it for good.
SRWLOCK state_lock = SRWLOCK_INIT;
HANDLE running_job = nullptr;      // the run's job, or nullptr
HANDLE running_process = nullptr;  // the benchmark, where no job could hold it
std::string running_log;

class StateLocked {
public:
    StateLocked() { ::AcquireSRWLockExclusive(&state_lock); }
    ~StateLocked() { ::ReleaseSRWLockExclusive(&state_lock); }
    StateLocked(const StateLocked&) = delete;
    StateLocked& operator=(const StateLocked&) = delete;
};

constexpr DWORD poll_step_ms = 10;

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
    // NOLINTNEXTLINE(performance-no-int-to-ptr): EnumWindows passes its pointer as an LPARAM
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

// Console events come on a thread of their own, and Windows ends the
// process soon after a closing console's handler returns: so the handler
// does the stopping itself, under the state lock, which it keeps. The run
// in progress is stopped with all it started and waited for, so that
// nothing writes to the log after we are gone. The benchmark, a program
// with windows, never sees the console's event itself.
BOOL WINAPI on_console_event(DWORD event) {
    ::AcquireSRWLockExclusive(&state_lock);  // for good: the main thread starts nothing more
    const bool stopping = running_job != nullptr || running_process != nullptr;
    if (running_job != nullptr) {
        (void)::TerminateJobObject(running_job, interrupted_status);  // waited for below either way
        // Within the few seconds that Windows grants a closing console.
        (void)wait_empty(running_job, std::chrono::milliseconds(4000));
    } else if (running_process != nullptr) {
        (void)::TerminateProcess(running_process, interrupted_status);
        (void)::WaitForSingleObject(running_process, 4000);
    }
    restore_title();
    os::report_interrupt(std::string("事件 ") + event_name(event), stopping ? &running_log : nullptr);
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
    // parent that left the console in raw mode would break. Where the mode
    // can't be set the console is used as it is.
    HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (is_console(in) && ::GetConsoleMode(in, &mode) != 0)
        (void)::SetConsoleMode(in, mode | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
    // Without the handler a console event ends us by default; the run's job
    // still takes the benchmark with it.
    (void)::SetConsoleCtrlHandler(on_console_event, TRUE);
}

namespace os {

// ---- Standard streams

Error write_stdout(std::string_view utf8) {
    const auto error = write_stream(STD_OUTPUT_HANDLE, utf8);
    if (error == 0) return std::nullopt;
    return reason(error);
}

void write_stderr(std::string_view utf8) noexcept {
    try {
        (void)write_stream(STD_ERROR_HANDLE, utf8);
    } catch (...) {
        // nothing sensible is left to do with an error while reporting one
    }
}

// Ctrl+Z at the start of a line means end of input, as it does for the C
// runtime.
Read read_console_line(std::string& line, Error& error) {
    HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    if (in == nullptr || in == INVALID_HANDLE_VALUE) return Read::end;
    if (!is_console(in)) return Read::not_console;
    std::wstring wide;
    std::array<wchar_t, 1024> buffer{};
    while (wide.empty() || wide.back() != L'\n') {
        DWORD count = 0;
        if (::ReadConsoleW(in, buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr) == 0) {
            error = last_reason();
            return Read::failed;
        }
        if (count == 0) break;
        wide.append(buffer.data(), count);
    }
    if (wide.empty() || wide.front() == L'\x1a') return Read::end;
    line = narrow(wide);
    return Read::got;
}

Read read_stdin_byte(char& byte, Error& error) {
    DWORD count = 0;
    if (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &count, nullptr) == 0) {
        const DWORD e = ::GetLastError();
        if (e == ERROR_BROKEN_PIPE || e == ERROR_HANDLE_EOF) return Read::end;
        error = reason(e);
        return Read::failed;
    }
    return count == 0 ? Read::end : Read::got;
}

// ---- Interrupts: acted on by on_console_event where they come.

int pending_interrupt() noexcept { return 0; }
std::string interrupt_name(int /*interrupt*/) { return "事件"; }
void end_by(int /*interrupt*/) noexcept {
    (void)::TerminateProcess(::GetCurrentProcess(), interrupted_status);
    ::ExitProcess(interrupted_status);  // not reached: terminating ourselves doesn't return
}

void lock_state() noexcept { ::AcquireSRWLockExclusive(&state_lock); }
void unlock_state() noexcept { ::ReleaseSRWLockExclusive(&state_lock); }

// ---- Files

Kind kind_of(File file, Error& error) {
    switch (::GetFileType(handle_of(file))) {
        case FILE_TYPE_DISK:
            return Kind::disk;
        case FILE_TYPE_PIPE:
            return Kind::pipe;
        case FILE_TYPE_CHAR:
            return Kind::character;
        default:
            if (::GetLastError() != NO_ERROR) error = last_reason();
            return Kind::other;
    }
}

std::string directory_reason() { return reason(ERROR_DIRECTORY); }

File open_input(const std::string& path, Error& error) {
    HANDLE h =
        ::CreateFileW(api_path(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = last_reason();
        return no_file;
    }
    return file_of(h);
}

Error make_blocking(File /*file*/) { return std::nullopt; }  // a pipe here blocks as it is

std::uint64_t disk_size(File file) {
    LARGE_INTEGER size{};
    if (::GetFileType(handle_of(file)) != FILE_TYPE_DISK || ::GetFileSizeEx(handle_of(file), &size) == 0 ||
        size.QuadPart <= 0)
        return 0;
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::size_t read_at(File file, std::uint64_t offset, char* buffer, std::size_t size, Error& error) {
    // On a handle opened for synchronous reading the offset is honoured and
    // the system takes the reads in turn.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFU);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD count = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
    if (::ReadFile(handle_of(file), buffer, chunk, &count, &at) != 0) return count;
    if (::GetLastError() != ERROR_HANDLE_EOF) error = last_reason();
    return 0;
}

Error seek(File file, std::uint64_t offset) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (::SetFilePointerEx(handle_of(file), at, nullptr, FILE_BEGIN) == 0) return last_reason();
    return std::nullopt;
}

std::size_t read_some(File file, char* buffer, std::size_t size, Error& error) {
    DWORD count = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
    if (::ReadFile(handle_of(file), buffer, chunk, &count, nullptr) == 0) error = last_reason();
    return count;
}

Error close_file(File file) {
    if (::CloseHandle(handle_of(file)) == 0) return last_reason();
    return std::nullopt;
}

// With FILE_APPEND_DATA alone every write lands at the end. The first
// run's log is emptied through a handle that the benchmark never gets.
File open_log(const std::string& path, bool truncate, Error& error) {
    const std::wstring name = api_path(path);
    constexpr DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE h = truncate ? ::CreateFileW(name.c_str(), GENERIC_WRITE, share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                        nullptr)
                        : ::CreateFileW(name.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, share, &inherit, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = last_reason();
        return no_file;
    }
    return file_of(h);
}

Error finish_log(File& file, bool truncate) {
    if (!truncate) return std::nullopt;
    HANDLE writer = handle_of(file);
    if (::GetFileType(writer) == FILE_TYPE_DISK && ::SetEndOfFile(writer) == 0) return last_reason();
    Handle log(::ReOpenFile(writer, FILE_APPEND_DATA | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE, 0));
    if (!log) return last_reason();
    if (::SetHandleInformation(log.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) == 0) return last_reason();
    if (auto error = close_file(file)) return error;
    file = file_of(log.release());
    return std::nullopt;
}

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

Error write_all(File file, std::string_view data) {
    while (!data.empty()) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), std::size_t{1} << 30));
        DWORD written = 0;
        if (::WriteFile(handle_of(file), data.data(), chunk, &written, nullptr) == 0) return last_reason();
        if (written == 0) return reason(ERROR_WRITE_FAULT);
        data.remove_prefix(written);
    }
    return std::nullopt;
}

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

// ---- The working directory

Claim claim_directory(Error& error) {
    // A mutex named after the folder: no file, and gone with its last holder.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const wchar_t c : directory_identity()) {
        hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ULL;
    }
    std::array<wchar_t, 17> digits{};
    for (int i = 15; i >= 0; --i, hash >>= 4) digits[static_cast<std::size_t>(i)] = L"0123456789abcdef"[hash & 15];
    const std::wstring name = L"Global\\r15loop-folder-" + std::wstring(digits.data(), 16);
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
    const DWORD e = ::GetLastError();
    if (mutex != nullptr && e != ERROR_ALREADY_EXISTS) {
        claimed_directory = mutex;
        return Claim::held;
    }
    if (mutex != nullptr) (void)::CloseHandle(mutex);  // another's: ours to let go
    // Anything else than another holder (no named objects here, say): unguarded.
    if (e != ERROR_ALREADY_EXISTS && e != ERROR_ACCESS_DENIED) return Claim::unguarded;
    error = reason(e);
    return Claim::taken;
}

Error current_directory(std::string& path) {
    std::wstring buffer(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0) return last_reason();
        if (length < buffer.size()) {
            buffer.resize(length);
            path = narrow(buffer);
            return std::nullopt;
        }
        buffer.resize(length);  // the size needed, terminator included
    }
}

// ---- A benchmark run

struct Run {
    Handle input_copy;
    Handle error_copy;
    Handle job;
    Handle thread;
    Handle child;
};

void RunEnd::operator()(Run* run) const noexcept {
    {
        const StateLocked locked;
        running_job = nullptr;
        running_process = nullptr;
    }
    delete run;  // NOLINT(cppcoreguidelines-owning-memory): the deleter of RunPtr
}

RunPtr start_run(const std::string& program, const std::vector<std::string>& args, File log,
                 const std::string& log_path, Error& error) {
    RunPtr run(new Run());
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof(startup);
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = inheritable_copy(::GetStdHandle(STD_INPUT_HANDLE), run->input_copy);
    startup.StartupInfo.hStdOutput = handle_of(log);
    startup.StartupInfo.hStdError = inheritable_copy(::GetStdHandle(STD_ERROR_HANDLE), run->error_copy);
    std::vector<HANDLE> inherited;
    for (HANDLE h : {startup.StartupInfo.hStdInput, startup.StartupInfo.hStdOutput, startup.StartupInfo.hStdError})
        if (listable(h)) inherited.push_back(h);
    const HandleList handle_list(std::move(inherited));
    if (handle_list.error()) {
        error = handle_list.error();
        return nullptr;
    }
    startup.lpAttributeList = handle_list.get();

    // The run's job holds the benchmark and all it starts, and takes them
    // with it when it is closed, even when we are killed. Without a job
    // (none to be had) the benchmark runs on its own, as without one below.
    run->job = Handle(::CreateJobObjectW(nullptr, nullptr));
    if (run->job) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (::SetInformationJobObject(run->job.get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits)) == 0)
            run->job = Handle();  // a job that wouldn't take its leftovers with it is no use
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
    const StateLocked locked;
    // A long-path-aware Windows takes a long program path as it is; others
    // may take its \\?\ form or its short (8.3) name. The first failure is
    // the one reported.
    if (!start(plain)) {
        const DWORD first = ::GetLastError();
        const std::wstring prefixed = api_path(program);
        if (prefixed == plain || !(start(prefixed) || start(short_path(prefixed)))) {
            error = reason(first);
            return nullptr;
        }
    }
    run->thread = Handle(process.hThread);
    run->child = Handle(process.hProcess);
    // Inside a job that allows no other (before Windows 8) it runs as before, on its own.
    if (run->job && ::AssignProcessToJobObject(run->job.get(), run->child.get()) != 0)
        running_job = run->job.get();
    else
        running_process = run->child.get();
    running_log = log_path;
    if (::ResumeThread(run->thread.get()) == static_cast<DWORD>(-1)) {
        error = "无法让它开始运行：" + last_reason();
        (void)::TerminateProcess(run->child.get(), 1);  // suspended: it has done nothing yet
        return nullptr;
    }
    return run;
}

int wait_benchmark(Run& run) {
    // Fails only for a handle that is no process, which ours is.
    (void)::WaitForSingleObject(run.child.get(), INFINITE);
    return 0;
}

bool run_left_something(Run& run) { return running_job != nullptr && active_processes(run.job.get()) != 0; }

void ask_to_end(Run& run, int /*interrupt*/) { ask_to_close(run.job.get()); }

void force_end(Run& run) { (void)::TerminateJobObject(run.job.get(), 1); }  // waited for by run_left_something

int pause(Run& /*run*/, std::chrono::milliseconds step) {
    ::Sleep(static_cast<DWORD>(step.count()));
    return 0;
}

}  // namespace os

std::string join_path(std::string_view dir, std::string_view name) {
    std::string path(dir);
    if (path.empty() || (path.back() != '\\' && path.back() != '/')) path.push_back('\\');
    path.append(name);
    return path;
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
