// Windows: files by HANDLE, named through the wide API. OS calls only;
// what they mean, and every report, is in files.cpp.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/console_io_os.h"
#include "platform/files_os.h"
#include "platform/os_win32.h"

namespace platform::os {
namespace {

// A disk or share that fails while a mapped page comes in raises an
// in-page error instead of a read error; a file cut short under the view
// raises an access violation inside it (so Wine does it for any failure).
// While a view is mapped either is reported like the read error it is.
std::string in_page_report;
// The view's addresses as numbers, as the fault gives its address.
volatile std::uintptr_t view_begin = 0;
volatile std::uintptr_t view_end = 0;
void* guard_handle = nullptr;

LONG WINAPI on_in_page_error(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    const std::uintptr_t address = record.NumberParameters >= 2 ? record.ExceptionInformation[1] : 0;
    const bool in_view = address != 0 && address >= view_begin && address < view_end;
    if (record.ExceptionCode != EXCEPTION_IN_PAGE_ERROR &&
        !(record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && in_view))
        return EXCEPTION_CONTINUE_SEARCH;
    write_stderr(in_page_report);
    ::TerminateProcess(::GetCurrentProcess(), 1);
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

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

std::size_t read_at(File file, std::uint64_t offset, char* buffer, std::size_t size, Error& error) {
    // On a handle opened for synchronous reading the offset is honoured and
    // the system takes the reads in turn.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFU);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD count = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
    if (::ReadFile(handle_of(file), buffer, chunk, &count, &at) != 0) return count;
    if (::GetLastError() != ERROR_HANDLE_EOF) error = last_reason();
    return 0;
}

const char* map_view(File file, std::uint64_t size) {
    if (size > std::numeric_limits<std::size_t>::max()) return nullptr;
    // The view keeps the mapping alive once its handle is closed.
    const Handle mapping(::CreateFileMappingW(handle_of(file), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping) return nullptr;
    const void* view = ::MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, static_cast<std::size_t>(size));
    if (view == nullptr) return nullptr;
    view_begin = reinterpret_cast<std::uintptr_t>(view);
    view_end = view_begin + size;
    return static_cast<const char*>(view);
}

void unmap_view(const char* view, std::uint64_t /*size*/) noexcept {
    view_begin = 0;
    view_end = 0;
    (void)::UnmapViewOfFile(view);  // fails only for an address that is no view
}

void let_go_of(const char* view, const char* begin, std::size_t size) noexcept {
    constexpr std::size_t page = 4096;
    const auto from = static_cast<std::size_t>(begin - view);
    const std::size_t first = (from + page - 1) / page * page;
    const std::size_t end = (from + size) / page * page;
    // Unlocking pages that were never locked takes them out of the working
    // set, which is what is wanted here; it then reports that they weren't.
    if (end > first) (void)::VirtualUnlock(const_cast<char*>(view) + first, end - first);
}

void guard_views(const std::string& report) {
    in_page_report = report;
    if (guard_handle == nullptr) guard_handle = ::AddVectoredExceptionHandler(1, on_in_page_error);
}

void unguard_views() noexcept {
    if (guard_handle != nullptr) (void)::RemoveVectoredExceptionHandler(guard_handle);
    guard_handle = nullptr;
}

const char* const view_fault_name = "页面读取错误";

Error seek(File file, std::uint64_t offset) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (::SetFilePointerEx(handle_of(file), at, nullptr, FILE_BEGIN) == 0) return last_reason();
    return std::nullopt;
}

std::size_t read_some(File file, char* buffer, std::size_t size, Error& error) {
    DWORD count = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
    if (::ReadFile(handle_of(file), buffer, chunk, &count, nullptr) == 0) error = last_reason();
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
