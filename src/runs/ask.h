// Shows a prompt and reads the answer, one line from standard input.
#pragma once

#include <string>
#include <string_view>

namespace runs {

// End of input instead of an answer is a failure that ends the program.
std::string ask(std::string_view prompt);

}  // namespace runs
