// Whether a failure waits for a key before the program ends. Started from
// Explorer, the program has a console window of its own, which closes with
// it: the report would vanish before anyone could read it. Anywhere else
// (a console of the user's, a script, redirected streams) it ends at once,
// and so it does in a console whose window nobody sees (a scheduled task
// run whether the user is logged on or not), where the wait would never
// end.
#pragma once

#include "platform/console_progress.h"

namespace r15 {

constexpr bool pause_after(const platform::ConsoleFacts& console, bool failed) {
    return failed && console.sole_process && console.input_is_console && console.output_is_console &&
           console.window_visible;
}

}  // namespace r15
