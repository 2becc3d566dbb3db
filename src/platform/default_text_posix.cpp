// Linux: the default text encoding is UTF-8, read strictly.
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "platform/default_text_os.h"
#include "text/utf8.h"

namespace platform::os {

std::size_t longest_decodable() noexcept { return std::numeric_limits<std::size_t>::max(); }

bool decode_default(std::string_view bytes, std::string& utf8) {
    if (!text::is_valid_utf8(bytes)) return false;
    utf8.assign(bytes);
    return true;
}

}  // namespace platform::os
