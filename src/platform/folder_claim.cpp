// The working folder claimed for one series at a time, and what stands in
// the way where another holds it or it can't be claimed, written once over
// the system's calls.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/os_base.h"
#include "platform/platform.h"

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

// Another process holds the claim on the folder (empty `path`) or on
// `path`; where runs hold the claim, the processes that a killed series
// left behind are named when no series holds it.
FolderClaim taken(bool through_log, const os::Error& error, [[maybe_unused]] const std::string& path) {
    FolderClaim claim;
    claim.end = FolderClaim::End::taken;
    claim.through_log = through_log;
    claim.reason = words(error);
    if constexpr (os::runs_hold_the_claim) {
        const std::vector<os::Holder> holders = os::claim_holders(path);
        const bool series = std::any_of(holders.begin(), holders.end(), [](const os::Holder& h) { return h.like_us; });
        if (!series)
            for (const os::Holder& h : holders) claim.leftovers.push_back({h.pid, h.program});
    }
    return claim;
}

}  // namespace

FolderClaim claim_working_directory(const std::string& log) {
    os::Error folder_error;
    const os::Claim folder = os::claim_directory(folder_error);
    if (folder == os::Claim::held) return {};
    if (folder == os::Claim::taken) return taken(false, folder_error, "");
    // A folder that can't be claimed itself (one that may not be read, say)
    // is claimed through its log, which every series in it writes.
    os::Error log_error;
    const os::Claim through_log = os::claim_file(log, log_error);
    if (through_log == os::Claim::held) return {};
    if (through_log == os::Claim::taken) return taken(true, log_error, log);
    FolderClaim claim;
    claim.end = FolderClaim::End::unclaimable;
    claim.folder_reason = words(folder_error);
    claim.log_reason = words(log_error);
    return claim;
}

}  // namespace platform
