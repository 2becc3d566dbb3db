// Linux: the text for an errno value. The C library's own text is in
// English under the C locale, so os_reason.cpp gives the program's wording
// for the values it meets and falls back to strerror.
#include <string>

#include "platform/os_reason.h"
#include "platform/reasons_os.h"

namespace platform::os {

std::string system_text(unsigned long code) { return os_reason(static_cast<int>(code)); }

}  // namespace platform::os
