// Windows: a run is a job object holding the benchmark and all it starts,
// asked to end by closing its windows and forced by ending the job. OS
// calls only; what they mean, and every report, is in run.cpp.
#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files_os.h"
#include "platform/internal.h"
#include "platform/os_win32.h"
#include "platform/run_os.h"
#include "text/windows_command_line.h"

namespace platform::os {
namespace {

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
            error_ = last_reason();
            return;
        }
        list_ = list;
        if (::UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                        handles_.size() * sizeof(HANDLE), nullptr, nullptr) == 0)
            error_ = last_reason();
    }
    ~HandleList() {
        if (list_ != nullptr) ::DeleteProcThreadAttributeList(list_);
    }
    HandleList(const HandleList&) = delete;
    HandleList& operator=(const HandleList&) = delete;
    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }
    const Error& error() const { return error_; }

private:
    Error error_;
    std::vector<HANDLE> handles_;  // must outlive the list
    std::vector<unsigned char> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// Console pseudo handles of Windows 7 (low two bits set) make the handle
// list fail; they reach the child through STARTUPINFO all the same.
bool listable(HANDLE h) { return h != nullptr && (reinterpret_cast<ULONG_PTR>(h) & 3) != 3; }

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

// The run's job holds the benchmark and all it starts, and takes them with
// it when it is closed, even when we are killed. Without a job (none to be
// had) the benchmark runs on its own.
Handle job_taking_all_along() {
    Handle job(::CreateJobObjectW(nullptr, nullptr));
    if (!job) return job;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits)) == 0)
        return {};  // a job that wouldn't take its leftovers with it is no use
    return job;
}

// Starts the benchmark suspended, until it is in the job, so that nothing
// it starts escapes. A long-path-aware Windows takes a long program path as
// it is; others may take its \\?\ form or its short (8.3) name. The first
// failure is the one reported.
Error create_suspended(const std::string& program, std::wstring& command_line, STARTUPINFOEXW& startup,
                       PROCESS_INFORMATION& process) {
    const auto start = [&](const std::wstring& application) {
        return ::CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                                EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED, nullptr, nullptr, &startup.StartupInfo,
                                &process) != 0;
    };
    const std::wstring plain = widen(program);
    if (start(plain)) return std::nullopt;
    const DWORD first = ::GetLastError();
    const std::wstring prefixed = api_path(program);
    if (prefixed != plain && (start(prefixed) || start(short_path(prefixed)))) return std::nullopt;
    return reason(first);
}

}  // namespace

struct Run {
    Handle input_copy;
    Handle error_copy;
    Handle job;
    Handle thread;
    Handle child;
};

void take_charge_of_children() {}  // the run's job does it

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

// The run's job ends all that a series started when the series ends, so
// that the log is emptied in place: no handle of an earlier one is left.
Error finish_log(File& file, const std::string& /*path*/, bool truncate) {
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

void RunEnd::operator()(Run* run) const noexcept {
    {
        const StateLocked locked;
        forget_running();
    }
    delete run;  // NOLINT(cppcoreguidelines-owning-memory): the deleter of RunPtr
}

RunPtr start_run(const std::string& program, const std::vector<std::string>& args, File log,
                 const std::string& /*log_path*/, std::optional<StartFailure>& failure) {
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
        failure = StartFailure{StartStep::handle_list, *handle_list.error()};
        return nullptr;
    }
    startup.lpAttributeList = handle_list.get();
    run->job = job_taking_all_along();
    std::wstring command_line = widen(text::windows_command_line(program, args));
    PROCESS_INFORMATION process{};
    const StateLocked locked;
    if (const auto error = create_suspended(program, command_line, startup, process)) {
        failure = StartFailure{StartStep::create, *error};
        return nullptr;
    }
    run->thread = Handle(process.hThread);
    run->child = Handle(process.hProcess);
    // Inside a job that allows no other (before Windows 8) it runs as before, on its own.
    const bool in_job = run->job && ::AssignProcessToJobObject(run->job.get(), run->child.get()) != 0;
    note_running(in_job ? run->job.get() : nullptr, in_job ? nullptr : run->child.get());
    if (::ResumeThread(run->thread.get()) == static_cast<DWORD>(-1)) {
        failure = StartFailure{StartStep::resume, last_reason()};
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

bool run_left_something(Run& run) { return run.job && active_processes(run.job.get()) != 0; }

void ask_to_end(Run& run, int /*interrupt*/) { ask_to_close(run.job.get()); }

// Nothing new of a console program has a window to close before the force.
void ask_new_to_end(Run& /*run*/, int /*interrupt*/) {}

void force_end(Run& run) { (void)::TerminateJobObject(run.job.get(), 1); }  // waited for by run_left_something

int pause(Run& /*run*/, std::chrono::milliseconds step) {
    ::Sleep(static_cast<DWORD>(step.count()));
    return 0;
}

}  // namespace platform::os
