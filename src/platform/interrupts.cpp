// Interrupts end the program as any failure does: only a half-written
// temporary file is removed, and the report says what came and, in the
// program's words, what became of the run it stopped. Written once over
// the system's calls.
#include <string>
#include <string_view>
#include <utility>

#include "platform/console_progress.h"
#include "platform/internal.h"
#include "platform/platform.h"

namespace platform::os {

// A console event that ends the program (Windows).
enum class ConsoleEvent { ctrl_c, ctrl_break, window_closed, logoff, shutdown };
// For a handler that acts itself (win32/interrupts.inc), with the state
// locked: removes the temporary file and reports the event; `stopped_run`
// says that it stopped the run in progress.
void report_console_event(ConsoleEvent event, bool stopped_run) noexcept;

// Held while the temporary file or the run in progress change, where a
// console event is handled on a thread of its own (not
// interrupts_are_signals), so that the handler finds them consistent.
void lock_state() noexcept;
void unlock_state() noexcept;

// The OS's name for a signal, as "SIGINT", where interrupts_are_signals.
const char* signal_name(int signal) noexcept;

}  // namespace platform::os

// catch_interrupts(), end_by() (the process ends as the signal itself
// would end it) and interrupts_are_signals. Where interrupts are signals,
// their handler only notes them, for the main thread to act on where it
// waits (pending_interrupt()). Elsewhere a console event handler stops the
// run and ends the program on its own thread.
#include "interrupts.inc"  // the system's: posix/ or win32/

namespace platform {
namespace {

// Read by a console event's handler with the state locked.
InterruptReport& prepared_report() {
    static InterruptReport report;
    return report;
}

std::string_view event_words(os::ConsoleEvent event) {
    switch (event) {
        case os::ConsoleEvent::ctrl_c:
            return "事件 Ctrl+C";
        case os::ConsoleEvent::ctrl_break:
            return "事件 Ctrl+Break";
        case os::ConsoleEvent::window_closed:
            return "事件 关闭控制台窗口";
        case os::ConsoleEvent::logoff:
            return "事件 用户注销";
        case os::ConsoleEvent::shutdown:
            break;
    }
    return "事件 系统关机";
}

// Removes the temporary file and reports the interrupt, named by `what`.
void report_interrupt(std::string_view what, bool stopped_run) noexcept {
    if (!temporary_file().empty()) os::remove_file(temporary_file());
    try {
        const InterruptReport& words = prepared_report();
        // A stop that was asked for, not an error.
        std::string text = "已中断：收到中断" + std::string(what);
        if (stopped_run) text += words.stopped_run;
        text += "，程序结束\n";
        text += stopped_run ? words.after_stopped : words.otherwise;
        write_err(text);
    } catch (...) {
        write_err("已中断：收到中断，程序结束\n");  // no memory left for the whole report
    }
}

}  // namespace

std::string& temporary_file() {
    static std::string path;
    return path;
}

StateLocked::StateLocked() noexcept {
    if constexpr (!os::interrupts_are_signals) os::lock_state();
}
StateLocked::~StateLocked() {
    if constexpr (!os::interrupts_are_signals) os::unlock_state();
}

void set_interrupt_report(InterruptReport report) {
    const StateLocked locked;
    prepared_report() = std::move(report);
}

void end_for_interrupt(int signal, bool stopped_run) {
    if constexpr (os::interrupts_are_signals) {
        restore_title();
        const StateLocked locked;
        std::string what = "信号 ";
        report_interrupt(what.append(os::signal_name(signal)), stopped_run);
    }
    os::end_by(signal);
}

void act_on_interrupt() {
    if constexpr (os::interrupts_are_signals)
        if (const int signal = os::pending_interrupt(); signal != 0) end_for_interrupt(signal, false);
}

void os::report_console_event(ConsoleEvent event, bool stopped_run) noexcept {
    report_interrupt(event_words(event), stopped_run);
}

// Each piece sets itself up, in the order that matters: the standard
// streams before any file is opened, the interrupts last.
void init_process() {
    os::set_up_standard_streams();
    os::catch_interrupts();
}

}  // namespace platform
