// Inside the platform layer only: the raw write that the shared stdout
// buffer sits on, one per platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::detail {

// Writes all of `utf8` to standard output; the OS's reason on failure.
std::optional<std::string> write_stdout(std::string_view utf8);

}  // namespace platform::detail
