// Inside the platform layer only: the OS calls that opener.cpp stands on,
// one implementation each in opener_posix.cpp and opener_win32.cpp. They
// decide nothing and word nothing.
#pragma once

#include <string>

#include "platform/os_base.h"

namespace platform::os {

// What became of handing a document to the desktop.
struct Opening {
    enum class End {
        opened,
        not_started,  // the opener program didn't start: `start`
        not_waited,   // waiting for it failed: `reason`
        signalled,    // it was ended by the signal `status`
        exited,       // it ended with the failing exit status `status`
        refused,      // the desktop itself refused: `reason`
    };
    End end = End::opened;
    std::string opener;  // the program asked to open it; empty where the desktop is asked directly
    StartFailure start;
    Reason reason;
    int status = 0;
};
// Hands `path` to the desktop's default action without waiting for the
// viewer.
Opening hand_to_desktop(const std::string& path);

}  // namespace platform::os
