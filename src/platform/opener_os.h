// Inside the platform layer only: the OS calls that opener.cpp stands on,
// one implementation each in opener_posix.cpp and opener_win32.cpp. They
// decide nothing and word nothing.
#pragma once

#include <chrono>
#include <string>

#include "platform/os_base.h"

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
Opening hand_to_desktop(const std::string& path, std::chrono::milliseconds moment);

}  // namespace platform::os
