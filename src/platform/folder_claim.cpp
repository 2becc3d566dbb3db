// The working folder claimed for one series at a time, and the reports when
// another holds it or it can't be claimed, written once over the system's
// calls.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/os_base.h"
#include "platform/platform.h"
#include "text/hint.h"

namespace platform::os {

// A process that holds the claim on the folder (empty `path`) or on
// `path`, as far as the system shows: its id and its program's file name;
// where runs_hold_the_claim.
struct Holder {
    unsigned long pid = 0;
    std::string program;
    bool like_us = false;  // the same program as ours
};
std::vector<Holder> claim_holders(const std::string& path);

}  // namespace platform::os

// claim_directory() (the working folder itself), claim_file() (os_base.h)
// and runs_hold_the_claim: whether the benchmark runs hold the claim too.
#include "folder_claim.inc"  // the system's: posix/ or win32/

namespace platform {
namespace {

std::string words(const os::Error& error) { return error ? reason_words(*error) : std::string(); }

// Where no series holds the claim but what one left running does (it
// outlived a series that was killed), that is what the refusal names; only
// where runs hold the claim.
[[noreturn, maybe_unused]] void refuse_for_leftovers(const std::vector<os::Holder>& holders) {
    std::string named;
    std::string pids;
    for (const auto& h : holders) {
        named += (named.empty() ? "" : "、") + std::string("进程 ") + std::to_string(h.pid) + "（" + h.program + "）";
        pids += " " + std::to_string(h.pid);
    }
    throw Failure(text::with_hint(
        "此文件夹中没有 r15loop 在运行，但之前一次循环留下的进程仍持有此文件夹的锁：" + named + "，本次未做任何事",
        "请结束这些进程（例如在终端中输入 kill" + pids + "）后再启动 r15loop"));
}

[[noreturn]] void refuse_as_taken(const std::string& what_was_locked, [[maybe_unused]] const std::string& path) {
    if constexpr (os::runs_hold_the_claim) {
        const std::vector<os::Holder> holders = os::claim_holders(path);
        const bool series = std::any_of(holders.begin(), holders.end(), [](const os::Holder& h) { return h.like_us; });
        if (!holders.empty() && !series) refuse_for_leftovers(holders);
    }
    throw Failure(
        text::with_hint("此文件夹中已有另一个 r15loop 在运行，同一文件夹一次只能进行一个循环，本次未做任何事（" +
                            what_was_locked + "）",
                        "等那个循环结束（连同它启动的 R15 和 R15 留下的进程）后再启动 r15loop"));
}

}  // namespace

void claim_working_directory(const std::string& log) {
    os::Error folder_error;
    const os::Claim folder = os::claim_directory(folder_error);
    if (folder == os::Claim::held) return;
    if (folder == os::Claim::taken) refuse_as_taken("锁定文件夹：" + words(folder_error), "");
    // A folder that can't be claimed itself (one that may not be read, say)
    // is claimed through its log, which every series in it writes.
    os::Error log_error;
    const os::Claim through_log = os::claim_file(log, log_error);
    if (through_log == os::Claim::held) return;
    if (through_log == os::Claim::taken) refuse_as_taken("锁定结果日志“" + log + "”：" + words(log_error), log);
    // Unguarded, two series could mix their scores in one log.
    throw Failure(text::with_hint(
        "无法锁定此文件夹（" + words(folder_error) + "），也无法锁定其中的结果日志“" + log + "”（" + words(log_error) +
            "），同一文件夹中的两个循环可能混在一起，本次未做任何事",
        "请让 r15loop 可以读取此文件夹，或在其中放一个结果日志 " + log + "（可以是空文件），再启动 r15loop"));
}

}  // namespace platform
