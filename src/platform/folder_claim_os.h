// Inside the platform layer only: the OS calls that folder_claim.cpp stands
// on, one implementation each in folder_claim_posix.cpp and
// folder_claim_win32.cpp. They decide nothing and word nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/os_base.h"

namespace platform::os {

// held: ours till the process ends (and, on Linux, a benchmark run's while
// it lasts); taken: another process holds it; failed: it can't be claimed
// this way here. `error` says how the OS put it.
enum class Claim { held, taken, failed };
// The working folder itself.
Claim claim_directory(Error& error);
// A file in it that every start shares, opened as it is: neither created
// nor emptied.
Claim claim_file(const std::string& path, Error& error);

// A process that holds the claim on the folder (empty `path`) or on
// `path`, as far as the system shows: its id and its program's file name.
struct Holder {
    unsigned long pid = 0;
    std::string program;
    bool like_us = false;  // the same program as ours
};
// Empty where the system shows none (Windows: only a series holds it).
std::vector<Holder> claim_holders(const std::string& path);

}  // namespace platform::os
