// Windows: the claim is a mutex named after the folder: no file, and gone
// with its last holder. OS calls only; the report is in folder_claim.cpp.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/folder_claim_os.h"
#include "platform/os_win32.h"

namespace platform::os {
namespace {

// The named mutex that claims our working directory, held till we end.
HANDLE claimed_directory = nullptr;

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
        claimed_directory = mutex;
        return Claim::held;
    }
    if (mutex != nullptr) (void)::CloseHandle(mutex);  // another's: ours to let go
    // Anything else than another holder (no named objects here, say): unguarded.
    if (e != ERROR_ALREADY_EXISTS && e != ERROR_ACCESS_DENIED) return Claim::unguarded;
    error = reason(e);
    return Claim::taken;
}

}  // namespace platform::os
