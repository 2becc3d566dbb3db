// Inside the platform layer only: the OS calls that default_text.cpp stands
// on, one implementation each in default_text_posix.cpp and
// default_text_win32.cpp. They decide nothing and word nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::os {

// The longest text that decode_default takes at once.
std::size_t longest_decodable() noexcept;
// `bytes` from the system's default text encoding into UTF-8; false if
// they don't decode.
bool decode_default(std::string_view bytes, std::string& utf8);

}  // namespace platform::os
