// Inside the platform layer only: what the Win32 files of every piece share.
// Every call goes through the wide (UTF-16) API; the program's own strings
// stay UTF-8 and are converted here.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/os_base.h"
#include "platform/win32/windows_api.h"

namespace platform::os {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

inline Reason reason(DWORD error) { return Reason{error, true}; }
inline Reason last_reason() { return reason(::GetLastError()); }

class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~Handle() {
        if (h_ != nullptr) ::CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            (void)close();
            h_ = std::exchange(other.h_, nullptr);
        }
        return *this;
    }
    HANDLE get() const { return h_; }
    HANDLE release() { return std::exchange(h_, nullptr); }
    explicit operator bool() const { return h_ != nullptr; }
    // Closes now; false with GetLastError() set if closing failed.
    bool close() {
        HANDLE h = h_;
        h_ = nullptr;
        return h == nullptr || ::CloseHandle(h) != 0;
    }

private:
    HANDLE h_ = nullptr;
};

inline HANDLE handle_of(File file) {
    return reinterpret_cast<HANDLE>(file);  // NOLINT(performance-no-int-to-ptr): a HANDLE kept as an integer
}
inline File file_of(HANDLE h) { return h == nullptr ? no_file : reinterpret_cast<File>(h); }

std::optional<std::wstring> full_path(const std::wstring& path);
// The 8.3 form of an existing path, or an empty one where the volume keeps
// no short names.
std::wstring short_path(const std::wstring& path);
// Paths of MAX_PATH characters or more, relative ones resolved, only work
// in the \\?\ form, which takes a full, normalised path.
std::wstring api_path(const std::string& path);

bool is_console(HANDLE h);
// All of `data` through WriteFile.
Error write_handle(HANDLE h, std::string_view data);

// The running clock (clock_sampler): performance counters read through PDH by their English paths,
// which hold on a Windows in any language. pdh.dll is loaded on first use,
// so a system without it starts all the same and only lacks the counters.
class PdhCounters {
public:
    // Adds every path to one query and takes a first collection, which
    // rate counters need to compare the next one against. ok() is false
    // when PDH or any of the counters is missing.
    explicit PdhCounters(const std::vector<std::wstring>& english_paths) noexcept;
    ~PdhCounters();
    PdhCounters(const PdhCounters&) = delete;
    PdhCounters& operator=(const PdhCounters&) = delete;

    bool ok() const noexcept { return impl_ != nullptr; }
    // Collects and gives each counter's value (never capped at 100), in
    // the order of the paths; nothing when any has no valid value.
    std::optional<std::vector<double>> collect() noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// How many processes the job holds; 0 if it can't be asked.
DWORD active_processes(HANDLE job);

// Windows' own exit status for a program ended by Ctrl+C.
constexpr UINT interrupted_status = 0xC000013AU;

// The run in progress, for the console event handler (win32/interrupts.inc)
// to stop: its job, or the benchmark where no job could hold it. Set and
// cleared with the state locked.
void note_running(HANDLE job, HANDLE process) noexcept;
void forget_running() noexcept;

}  // namespace platform::os
