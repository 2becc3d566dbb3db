// Lines of the log in the system's default text encoding, and the report
// when one is too long for it, written once over default_text_os.h.
#include <string>
#include <string_view>

#include "platform/default_text_os.h"
#include "platform/platform.h"

namespace platform {

bool decode_default_text(std::string_view bytes, std::string& utf8) {
    if (bytes.size() > os::longest_decodable()) throw Failure("结果日志中有一行太长，无法解码");
    return os::decode_default(bytes, utf8);
}

}  // namespace platform
