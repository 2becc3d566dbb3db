// Windows: files by HANDLE, named through the wide API. OS calls only;
// what they mean, and every report, is in files.cpp.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/files_os.h"
#include "platform/os_win32.h"

namespace platform::os {

Kind kind_of(File file, Error& error) {
    switch (::GetFileType(handle_of(file))) {
        case FILE_TYPE_DISK:
            return Kind::disk;
        case FILE_TYPE_PIPE:
            return Kind::pipe;
        case FILE_TYPE_CHAR:
            return Kind::character;
        default:
            if (::GetLastError() != NO_ERROR) error = last_reason();
            return Kind::other;
    }
}

Kind kind_at(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(api_path(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD e = ::GetLastError();
        return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? Kind::missing : Kind::other;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return Kind::link;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Kind::directory;
    return Kind::disk;
}

std::string full_path_of(const std::string& path) {
    const auto full = full_path(widen(path));
    return full ? narrow(*full) : path;
}

Reason directory_reason() { return reason(ERROR_DIRECTORY); }

File open_input(const std::string& path, Error& error) {
    HANDLE h =
        ::CreateFileW(api_path(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = last_reason();
        return no_file;
    }
    return file_of(h);
}

Error make_blocking(File /*file*/) { return std::nullopt; }  // a pipe here blocks as it is

std::uint64_t disk_size(File file) {
    LARGE_INTEGER size{};
    if (::GetFileType(handle_of(file)) != FILE_TYPE_DISK || ::GetFileSizeEx(handle_of(file), &size) == 0 ||
        size.QuadPart <= 0)
        return 0;
    return static_cast<std::uint64_t>(size.QuadPart);
}

namespace {

OVERLAPPED overlapped_at(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFU);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

DWORD read_size(std::size_t size) { return static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30)); }

// A read on a handle opened for overlapped reading, and how it ended. Its
// completion routine runs on the thread that asked, while that thread
// waits alertably: no thread needs an event of its own. (With one kept in
// a thread_local, some helpers ended in a fault at their exit under Wine.)
struct PendingRead {
    OVERLAPPED overlapped;
    DWORD error = ERROR_SUCCESS;
    DWORD count = 0;
    bool done = false;
};

VOID CALLBACK read_ended(DWORD error, DWORD count, LPOVERLAPPED overlapped) {
    PendingRead* const read = CONTAINING_RECORD(overlapped, PendingRead, overlapped);
    read->error = error;
    read->count = count;
    read->done = true;
}

}  // namespace

// The system takes the reads on a handle opened for synchronous reading
// one at a time, whatever their offsets; on one opened for overlapped
// reading, side by side.
File open_parallel_reads(File file) {
    HANDLE h = ::ReOpenFile(handle_of(file), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            FILE_FLAG_OVERLAPPED | FILE_FLAG_SEQUENTIAL_SCAN);
    return h == INVALID_HANDLE_VALUE ? no_file : file_of(h);
}

// On a handle opened for synchronous reading: the offset is honoured.
std::size_t read_at(File file, std::uint64_t offset, char* buffer, std::size_t size, Error& error) {
    OVERLAPPED at = overlapped_at(offset);
    DWORD count = 0;
    if (::ReadFile(handle_of(file), buffer, read_size(size), &count, &at) != 0) return count;
    if (::GetLastError() != ERROR_HANDLE_EOF) error = last_reason();
    return 0;
}

std::size_t read_at_side_by_side(File file, std::uint64_t offset, char* buffer, std::size_t size, Error& error) {
    PendingRead read{overlapped_at(offset)};
    if (::ReadFileEx(handle_of(file), buffer, read_size(size), &read.overlapped, read_ended) == 0) {
        if (::GetLastError() != ERROR_HANDLE_EOF) error = last_reason();
        return 0;
    }
    while (!read.done) (void)::SleepEx(INFINITE, TRUE);
    if (read.error == ERROR_SUCCESS) return read.count;
    if (read.error != ERROR_HANDLE_EOF) error = reason(read.error);
    return 0;
}

Error seek(File file, std::uint64_t offset) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (::SetFilePointerEx(handle_of(file), at, nullptr, FILE_BEGIN) == 0) return last_reason();
    return std::nullopt;
}

std::size_t read_some(File file, char* buffer, std::size_t size, Error& error) {
    DWORD count = 0;
    if (::ReadFile(handle_of(file), buffer, read_size(size), &count, nullptr) == 0) error = last_reason();
    return count;
}

Error close_file(File file) {
    if (::CloseHandle(handle_of(file)) == 0) return last_reason();
    return std::nullopt;
}

Error current_directory(std::string& path) {
    std::wstring buffer(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0) return last_reason();
        if (length < buffer.size()) {
            buffer.resize(length);
            path = narrow(buffer);
            return std::nullopt;
        }
        buffer.resize(length);  // the size needed, terminator included
    }
}

}  // namespace platform::os
