// Windows: interrupts are console events (Ctrl+C, Ctrl+Break, a closed
// console window, log-off, shutdown). They come on a thread of their own,
// and Windows ends the process soon after a closing console's handler
// returns: so the handler does the stopping itself, under the state lock,
// which it keeps. The run in progress is stopped with all it started and
// waited for, so that nothing writes to the log after we are gone. The
// benchmark, a program with windows, never sees the console's event itself.
// OS calls only; the report is worded in interrupts.cpp.
#include <chrono>
#include <string>

#include "platform/console_progress.h"
#include "platform/interrupts_os.h"
#include "platform/os_win32.h"

namespace platform::os {
namespace {

// What the console event handler must find consistent: the run in progress
// and the temporary page. Taken around every change of either; the handler
// takes it for good.
SRWLOCK state_lock = SRWLOCK_INIT;
HANDLE running_job = nullptr;      // the run's job, or nullptr
HANDLE running_process = nullptr;  // the benchmark, where no job could hold it
std::string running_log;

// Waits until the job is empty or `limit` has passed.
void wait_empty(HANDLE job, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (active_processes(job) != 0 && std::chrono::steady_clock::now() < deadline) ::Sleep(10);
}

ConsoleEvent event_of(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
            return ConsoleEvent::ctrl_c;
        case CTRL_BREAK_EVENT:
            return ConsoleEvent::ctrl_break;
        case CTRL_CLOSE_EVENT:
            return ConsoleEvent::window_closed;
        case CTRL_LOGOFF_EVENT:
            return ConsoleEvent::logoff;
        default:
            return ConsoleEvent::shutdown;
    }
}

// Within the few seconds that Windows grants a closing console.
constexpr DWORD stop_limit_ms = 4000;

BOOL WINAPI on_console_event(DWORD event) {
    ::AcquireSRWLockExclusive(&state_lock);  // for good: the main thread starts nothing more
    const bool stopping = running_job != nullptr || running_process != nullptr;
    if (running_job != nullptr) {
        (void)::TerminateJobObject(running_job, interrupted_status);  // waited for below either way
        wait_empty(running_job, std::chrono::milliseconds(stop_limit_ms));
    } else if (running_process != nullptr) {
        (void)::TerminateProcess(running_process, interrupted_status);
        (void)::WaitForSingleObject(running_process, stop_limit_ms);
    }
    restore_title();
    report_console_event(event_of(event), stopping ? &running_log : nullptr);
    ::TerminateProcess(::GetCurrentProcess(), interrupted_status);
    return TRUE;
}

}  // namespace

void catch_interrupts() {
    // Without the handler a console event ends us by default; the run's job
    // still takes the benchmark with it.
    (void)::SetConsoleCtrlHandler(on_console_event, TRUE);
}

int pending_interrupt() noexcept { return 0; }

// Never asked for: no signal is ever pending here, as console events are
// reported where they come.
const char* signal_name(int /*signal*/) noexcept { return ""; }

void end_by(int /*signal*/) noexcept {
    (void)::TerminateProcess(::GetCurrentProcess(), interrupted_status);
    ::ExitProcess(interrupted_status);  // not reached: terminating ourselves doesn't return
}

void lock_state() noexcept { ::AcquireSRWLockExclusive(&state_lock); }
void unlock_state() noexcept { ::ReleaseSRWLockExclusive(&state_lock); }

void note_running(HANDLE job, HANDLE process, const std::string& log) {
    running_job = job;
    running_process = process;
    running_log = log;
}

void forget_running() noexcept {
    running_job = nullptr;
    running_process = nullptr;
}

}  // namespace platform::os
