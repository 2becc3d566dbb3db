// A terminal's title can't be read back portably; the tests read the
// sequences that set it instead.
#include <string>

#include "console_title.h"

namespace fake {

std::string console_title() { return {}; }

}  // namespace fake
