// Inside the platform layer only: the OS calls that files.cpp stands on,
// one implementation each in files_posix.cpp and files_win32.cpp. They
// decide nothing and word nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/os_base.h"

namespace platform::os {

enum class Kind { disk, pipe, character, directory, other, link, missing };
Kind kind_of(File file, Error& error);
// What stands at `path` itself, a link not followed (a reparse point on
// Windows counts as a link); `other` where it can't be told.
Kind kind_at(const std::string& path);
// The full path of a name in the working folder, for reports; the name
// itself where it can't be had.
std::string full_path_of(const std::string& path);
// The reason that a folder can't be read or written as a file.
Reason directory_reason();

// Opened for reading, shared with writers and without blocking on a FIFO
// that nobody writes to.
File open_input(const std::string& path, Error& error);
// Back to blocking reads, for a writer that is there.
Error make_blocking(File file);
// A regular file's size at opening; 0 for a pipe or a device.
std::uint64_t disk_size(File file);
// A second handle on a regular file, for read_at_side_by_side from several
// threads at once; no_file where `file` takes read_at so already, or none
// can be had (then read_at on `file` still reads right, one read at a time).
File open_parallel_reads(File file);
// Up to `size` bytes at `offset`, safe from several threads at once; 0 at
// end of file. Where the file position is left is the system's: seek
// before reading on with read_some.
std::size_t read_at(File file, std::uint64_t offset, char* buffer, std::size_t size, Error& error);
// The same through a handle from open_parallel_reads.
std::size_t read_at_side_by_side(File file, std::uint64_t offset, char* buffer, std::size_t size, Error& error);
Error seek(File file, std::uint64_t offset);
// Up to `size` bytes; 0 at end of file.
std::size_t read_some(File file, char* buffer, std::size_t size, Error& error);
Error close_file(File file);

Error current_directory(std::string& path);

}  // namespace platform::os
