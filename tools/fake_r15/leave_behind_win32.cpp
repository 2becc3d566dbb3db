/*
 * Starts a second copy of the running executable to print a line after a delay: leave_behind
 * encodes the request as a command line, and run_left_behind decodes it in the new process, then
 * writes or relays once more.
 */
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

#include "leave_behind.h"

namespace fake {

void leave_behind(int delay_ms, const std::string& text, Leaving how, bool deaf) {
    std::wstring self(MAX_PATH, L'\0');
    self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    // A delay of 200 without deaf gives --left-behind 200 hearing "text", which with the program
    // path makes the five arguments run_left_behind requires.
    std::wstring command = L"\"" + self + (how == Leaving::orphaned ? L"\" --relay " : L"\" --left-behind ") +
                           std::to_wstring(delay_ms) + (deaf ? L" deaf" : L" hearing") + L" \"" +
                           std::wstring(text.begin(), text.end()) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // TRUE lets the child inherit handles, including a redirected stdout. Closing ours doesn't
    // stop it.
    if (::CreateProcessW(self.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                         &process) != 0) {
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
}

bool run_left_behind(int argc, char** argv) {
    if (argc != 5) return false;
    // The middle process of an orphan: starts the writer and ends at once.
    if (std::string(argv[1]) == "--relay") {
        // Must not be orphaned, or each relay would start another.
        leave_behind(std::stoi(argv[2]), argv[4], Leaving::own_group, std::string(argv[3]) == "deaf");
        return true;
    }
    if (std::string(argv[1]) != "--left-behind") return false;
    // A null handler with TRUE makes this process ignore Ctrl+C.
    if (std::string(argv[3]) == "deaf") (void)::SetConsoleCtrlHandler(nullptr, TRUE);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(argv[2])));
    const std::string line = std::string(argv[4]) + "\r\n";
    DWORD written = 0;
    (void)::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written,
                      nullptr);
    return true;
}

}  // namespace fake
