// The title of the console the stand-in runs in, so that tests can see what
// the program shows there. Empty where titles can't be read back.
#pragma once

#include <string>

namespace fake {

std::string console_title();

}  // namespace fake
