// Interrupts end the program as any failure does: only a half-written
// temporary page is removed, and the report says what came and which run
// it stopped. Written once over interrupts_os.h.
#include <string>
#include <string_view>

#include "platform/console_progress.h"
#include "platform/file_replacing_os.h"
#include "platform/internal.h"
#include "platform/interrupts_os.h"
#include "platform/platform.h"

namespace platform {
namespace {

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

// Removes the temporary page and reports the interrupt, named by `what`.
void report_interrupt(std::string_view what, const std::string* stopped_log) noexcept {
    if (!temporary_page().empty()) os::remove_file(temporary_page());
    try {
        // A stop that was asked for, not an error.
        std::string text = "已中断：收到中断" + std::string(what);
        if (stopped_log != nullptr)
            text += "，已停止正在进行的 R15 运行，结果日志“" + *stopped_log + "”保留已写入的内容";
        text += "，程序结束\n";
        if (stopped_log != nullptr || series_begun()) text += "要列出已完成的各次得分，请再启动 r15loop 并输入 n\n";
        write_err(text);
    } catch (...) {
        write_err("已中断：收到中断，程序结束\n");  // no memory left for the whole report
    }
}

}  // namespace

std::atomic<bool>& series_begun() {
    static std::atomic<bool> begun{false};
    return begun;
}

std::string& temporary_page() {
    static std::string path;
    return path;
}

StateLocked::StateLocked() noexcept { os::lock_state(); }
StateLocked::~StateLocked() { os::unlock_state(); }

void end_for_interrupt(int signal, const std::string* stopped_log) {
    restore_title();
    {
        const StateLocked locked;
        std::string what = "信号 ";
        report_interrupt(what.append(os::signal_name(signal)), stopped_log);
    }
    os::end_by(signal);
}

void act_on_interrupt() {
    if (const int signal = os::pending_interrupt(); signal != 0) end_for_interrupt(signal, nullptr);
}

void os::report_console_event(ConsoleEvent event, const std::string* stopped_log) noexcept {
    report_interrupt(event_words(event), stopped_log);
}

}  // namespace platform
