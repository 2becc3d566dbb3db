// Whether a failure waits for a key before the program ends. Started from
// Explorer, the program has a console window of its own, which closes with
// it: the report would vanish before anyone could read it. Anywhere else
// (a console of the user's, a script, redirected streams) it ends at once.
#pragma once

namespace r15 {

struct ConsoleFacts {
    bool sole_process = false;  // no other process shares the console
    bool input_is_console = false;
    bool output_is_console = false;
};

constexpr bool pause_after(const ConsoleFacts& console, bool failed) {
    return failed && console.sole_process && console.input_is_console && console.output_is_console;
}

}  // namespace r15
