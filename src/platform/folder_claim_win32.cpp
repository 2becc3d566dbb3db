// Windows: the claim is a mutex named after the folder: no file, and gone
// with its last holder; where there is none to be had, a lock on the log.
// OS calls only; the reports are in folder_claim.cpp.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/folder_claim_os.h"
#include "platform/os_win32.h"

namespace platform::os {
namespace {

// The named mutex, or the log, that claims our working folder, held till we
// end. The run's job ends the benchmark with us, so no run needs to hold it.
HANDLE claim = nullptr;

// The working directory as one name for all ways of reaching it: its final
// path (links and short names resolved), in upper case, as NTFS compares.
std::wstring directory_identity() {
    std::wstring path;
    const Handle dir(::CreateFileW(L".", 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (dir) {
        const DWORD needed = ::GetFinalPathNameByHandleW(dir.get(), nullptr, 0, FILE_NAME_NORMALIZED);
        if (needed != 0) {
            path.resize(needed);
            const DWORD length = ::GetFinalPathNameByHandleW(dir.get(), path.data(), needed, FILE_NAME_NORMALIZED);
            path.resize(length < needed ? length : 0);
        }
    }
    if (path.empty()) path = full_path(L".").value_or(L".");
    if (!path.empty()) (void)::CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
    return path;
}

// The mutex's name: the identity's hash, as a name's length is limited.
std::wstring mutex_name() {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const wchar_t c : directory_identity()) {
        hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ULL;
    }
    std::array<wchar_t, 17> digits{};
    for (int i = 15; i >= 0; --i, hash >>= 4) digits[static_cast<std::size_t>(i)] = L"0123456789abcdef"[hash & 15];
    return L"Global\\r15loop-folder-" + std::wstring(digits.data(), 16);
}

}  // namespace

Claim claim_directory(Error& error) {
    const std::wstring name = mutex_name();
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
    const DWORD e = ::GetLastError();
    if (mutex != nullptr && e != ERROR_ALREADY_EXISTS) {
        claim = mutex;
        return Claim::held;
    }
    if (mutex != nullptr) (void)::CloseHandle(mutex);  // another's: ours to let go
    error = reason(e);
    // Access is denied to another session's mutex of the same name.
    return e == ERROR_ALREADY_EXISTS || e == ERROR_ACCESS_DENIED ? Claim::taken : Claim::failed;
}

Claim claim_file(const std::string& path, Error& error) {
    Handle file(::CreateFileW(api_path(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        error = last_reason();
        return Claim::failed;
    }
    // A byte far beyond any log's end: the lock keeps out other starts,
    // never the benchmark's writes.
    OVERLAPPED past_the_end{};
    past_the_end.Offset = 0xFFFFFFFEU;
    past_the_end.OffsetHigh = 0x7FFFFFFFU;
    if (::LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &past_the_end) != 0) {
        claim = file.release();
        return Claim::held;
    }
    const DWORD e = ::GetLastError();
    error = reason(e);
    return e == ERROR_LOCK_VIOLATION ? Claim::taken : Claim::failed;
}

// The run's job ends what a series started with it: only a series holds it.
std::vector<Holder> claim_holders(const std::string& /*path*/) { return {}; }

}  // namespace platform::os
