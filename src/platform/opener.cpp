// The chart page handed to the desktop, and the reports when it can't be,
// written once over the system's calls.
#include <chrono>
#include <string>

#include "platform/internal.h"
#include "platform/os_base.h"
#include "platform/platform.h"

namespace platform::os {

// What became of handing a document to the desktop.
struct Opening {
    enum class End {
        opened,       // handed over, or the opener still at it after the moment
        not_started,  // the opener program didn't start: `start`
        not_waited,   // waiting for it failed: `reason`
        signalled,    // it was ended by the signal `status`
        exited,       // it ended with the failing exit status `status`
        refused,      // the desktop itself refused: `reason`
        interrupted,  // the interrupt `status` came while we waited
    };
    End end = End::opened;
    std::string opener;  // the program asked to open it; empty where the desktop is asked directly
    StartFailure start;
    Reason reason;
    int status = 0;
};
// Hands `path` to the desktop's default action. An opener program is
// waited for only up to `moment`, to see whether it fails at once, and
// then left running on its own: it may wait for the viewer.

}  // namespace platform::os

// hand_to_desktop(path, moment): `path` to the desktop's default action. An
// opener program is waited for only up to `moment`, to see whether it
// fails at once, and then left running on its own: it may wait for the
// viewer.
#include "opener.inc"  // the system's: posix/ or win32/

namespace platform {
namespace {

// How long an opener program gets to fail before it is left to itself:
// xdg-open that finds no way to open the page gives up within 20-30 ms
// here, with room to spare on a loaded machine, while one that waits for
// the browser's first window (as it does outside GNOME and KDE) would hold
// the program for as long as that takes.
constexpr std::chrono::milliseconds opener_moment{200};

std::string opening_failure(const os::Opening& o, const std::string& path) {
    const std::string did_not_open = "“" + o.opener + "”未能打开曲线图页面“" + path + "”：";
    switch (o.end) {
        case os::Opening::End::opened:
        case os::Opening::End::interrupted:
            break;
        case os::Opening::End::not_started:
            return "无法启动“" + o.opener + "”来打开曲线图页面“" + path + "”：" + start_failure_words(o.start);
        case os::Opening::End::not_waited:
            return "等待“" + o.opener + "”打开“" + path + "”失败：" + reason_words(o.reason);
        case os::Opening::End::signalled:
            return did_not_open + "被信号 " + std::to_string(o.status) + " 终止（页面已写好）";
        case os::Opening::End::exited:
            return did_not_open + "退出状态 " + std::to_string(o.status) + "（页面已写好）";
        case os::Opening::End::refused:
            // The system's text is about the program that opens such pages.
            return "无法打开曲线图页面“" + path + "”：" + reason_words(o.reason, "用来打开网页的程序") +
                   "（页面已写好）";
    }
    return {};
}

}  // namespace

void open_document(const std::string& path) {
    act_on_interrupt();
    const os::Opening opening = os::hand_to_desktop(path, opener_moment);
    if (opening.end == os::Opening::End::interrupted) end_for_interrupt(opening.status, false);
    if (opening.end == os::Opening::End::opened) return;
    // Named in full: the one who reads it may be anywhere.
    const std::string full = os::full_path_of(path);
    throw OpenFailure(opening_failure(opening, full), full);
}

}  // namespace platform
