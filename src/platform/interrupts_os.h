// Inside the platform layer only: the OS calls that interrupts.cpp stands
// on, one implementation each in interrupts_posix.cpp and
// interrupts_win32.cpp. They decide nothing and word nothing.
#pragma once

#include <string>

namespace platform::os {

// Sets up how interrupts reach us, once at start. POSIX: signal handlers
// that only note the signal, for the main thread to act on where it waits.
// Windows: a console event handler that stops the run and ends the program
// on its own thread.
void catch_interrupts();

// The signal that has come and not yet been acted on, 0 if none. Windows
// acts on its console events where they arrive, so there it is always 0.
int pending_interrupt() noexcept;
// The OS's name for a signal, as "SIGINT".
const char* signal_name(int signal) noexcept;
// Ends the process as `signal` itself would.
[[noreturn]] void end_by(int signal) noexcept;

// A console event that ends the program (Windows).
enum class ConsoleEvent { ctrl_c, ctrl_break, window_closed, logoff, shutdown };
// Written in interrupts.cpp, for a handler that acts itself, with the state
// locked: removes the temporary page and reports the event; `stopped_log`
// is the log of a run stopped for it.
void report_console_event(ConsoleEvent event, const std::string* stopped_log) noexcept;

// Held while the temporary page or the run in progress change, so that a
// console event handled on a thread of its own finds them consistent. A
// no-op where interrupts are acted on by the main thread.
void lock_state() noexcept;
void unlock_state() noexcept;

}  // namespace platform::os
