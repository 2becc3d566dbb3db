// Inside the platform layer only: the OS calls that folder_claim.cpp stands
// on, one implementation each in folder_claim_posix.cpp and
// folder_claim_win32.cpp. They decide nothing and word nothing.
#pragma once

#include "platform/os_base.h"

namespace platform::os {

// held: ours till the process ends; unguarded: the folder can't be claimed
// here (a file system without locks, no named objects); taken: another
// process holds it, `error` saying how the OS put it.
enum class Claim { held, unguarded, taken };
Claim claim_directory(Error& error);

}  // namespace platform::os
