// Inside the platform layer only: the OS calls that file_replacing.cpp
// stands on, one implementation each in file_replacing_posix.cpp and
// file_replacing_win32.cpp. They decide nothing and word nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os_base.h"

namespace platform::os {

// A fresh file under `path` that was not there, never reached through a
// link. `exists` tells that the name was taken.
File create_new(const std::string& path, bool& exists, Error& error);
Error write_all(File file, std::string_view data);
Error flush_to_disk(File file);
Error rename_replacing(const std::string& from, const std::string& to);

// Fills `bytes` from the system's generator of unpredictable numbers.
bool unpredictable_bytes(unsigned char* bytes, std::size_t count) noexcept;
std::uint64_t process_id() noexcept;

}  // namespace platform::os
