// Shows a prompt and reads the answer, one line from standard input; and
// what to say to an answer that meant yes but doesn't start the runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/date_time.h"

namespace runs {

// End of input instead of an answer is a failure that ends the program.
std::string ask(std::string_view prompt);

// "Y", "yes", " y", "ｙ" and the like: a yes in any case or width, with
// blanks around it, that isn't the one lower-case "y" that starts runs.
bool looks_like_yes(std::string_view choice);

// One line for standard error after such an answer: only "y" starts runs,
// and the log that is read instead, with when it was written (`modified`,
// none for a log that isn't there).
std::string yes_like_note(const std::optional<text::DateTime>& modified);

}  // namespace runs
