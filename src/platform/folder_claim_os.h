// Inside the platform layer only: the OS calls that folder_claim.cpp stands
// on, one implementation each in folder_claim_posix.cpp and
// folder_claim_win32.cpp. They decide nothing and word nothing.
#pragma once

#include <string>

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

}  // namespace platform::os
