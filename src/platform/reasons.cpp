// The wording of every OS reason that a report carries, written once over
// the OS's own text for it: system_text(), strerror or FormatMessage.
#include "reasons.inc"  // the system's: posix/ or win32/

#include <string>
#include <string_view>

#include "platform/internal.h"
#include "platform/platform.h"

namespace platform {
namespace {

// Builds the text of a failure from a prefix for the failed start step and the system's own
// message. start_failure_words() joins the two; reason_words() fetches the message, has its
// numbered inserts filled with the subject, and adds the error code where the reason asks for it.
// A failed create step gets no prefix, so its message stands alone.
std::string step_words(os::StartStep step) {
    switch (step) {
        case os::StartStep::create:
            break;
        case os::StartStep::attributes:
            return "准备启动属性失败：";
        case os::StartStep::signal_defaults:
            return "恢复默认信号处理失败：";
        case os::StartStep::signal_mask:
            return "设置信号屏蔽失败：";
        case os::StartStep::process_group:
            return "设置进程组失败：";
        case os::StartStep::flags:
            return "设置启动标志失败：";
        case os::StartStep::file_actions:
            return "准备文件操作失败：";
        case os::StartStep::stdout_to_log:
            return "将标准输出接到结果日志失败：";
        case os::StartStep::handle_list:
            return "准备启动参数失败：";
        case os::StartStep::resume:
            return "无法让它开始运行：";
        case os::StartStep::tie_to_us:
            return "设置它随本程序结束失败：";
        case os::StartStep::claim:
            return "让它一同持有文件夹锁失败：";
    }
    return {};
}

}  // namespace

std::string filled_inserts(std::string text, std::string_view subject) {
    for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at)) {
        std::size_t end = at + 1;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        if (end == at + 1) {
            // A '%' without digits, as in "100%", stays as text; stepping past it keeps find()
            // from stopping here again.
            ++at;
            continue;
        }
        // "%1!s!": the insert's format comes with it.
        if (end < text.size() && text[end] == '!') {
            // In "%1!s!" at 0, end is 2 and the closing '!' is at 4, so five characters are
            // replaced. Without a closing '!' only "%1" is.
            const std::size_t close = text.find('!', end + 1);
            if (close != std::string::npos) end = close + 1;
        }
        text.replace(at, end - at, subject);
        // Goes on behind the inserted subject, so a "%1" inside it is not filled again, which
        // could otherwise loop forever.
        at += subject.size();
    }
    return text;
}

std::string reason_words(const os::Reason& reason, std::string_view subject) {
    std::string text = filled_inserts(os::system_text(reason.code), subject);
    if (!reason.cited_by_code) return text;
    const std::string code = "错误代码 " + std::to_string(reason.code);
    // With no system text the code stands alone, without brackets.
    return text.empty() ? code : text + "（" + code + "）";
}

std::string start_failure_words(const os::StartFailure& failure) {
    return step_words(failure.step) + reason_words(failure.reason);
}

void fail_too_long_for(Encoding target) {
    throw Failure(target == Encoding::utf16 ? "文本太长，无法转换为 UTF-16" : "文本太长，无法转换为 UTF-8");
}

}  // namespace platform
