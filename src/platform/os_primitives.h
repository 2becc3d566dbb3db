// Inside the platform layer only. The small OS calls that the shared logic
// in platform.cpp stands on, one implementation each in platform_posix.cpp
// and platform_win32.cpp. They decide nothing and word nothing: a failure
// comes back as the OS's reason, and platform.cpp makes the report.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::os {

// The OS's own wording of why a call failed; nothing when it succeeded.
using Error = std::optional<std::string>;

// An open file as the OS names it: a descriptor, or a HANDLE.
using File = std::intptr_t;
inline constexpr File no_file = -1;

// ---- Standard streams

// Writes all of `utf8` to standard output or standard error. Standard
// output gives up, with the reason, when an interrupt is pending.
Error write_stdout(std::string_view utf8);
void write_stderr(std::string_view utf8) noexcept;

enum class Read { got, end, failed, not_console, interrupted };
// Where stdin is a console that hands over whole lines (Windows), one
// line, its end included, in UTF-8; not_console anywhere else.
Read read_console_line(std::string& line, Error& error);
// One byte of stdin, so nothing meant for the benchmark, which shares our
// stdin, or for a later answer is swallowed. `interrupted` when an
// interrupt came before the byte did.
Read read_stdin_byte(char& byte, Error& error);

// ---- Interrupts

// The interrupt that has come and not yet been acted on: a signal number,
// 0 if none. Windows acts on its console events where they arrive.
int pending_interrupt() noexcept;
// How a report names it, as "信号 SIGINT".
std::string interrupt_name(int interrupt);
// Written in platform.cpp, for a handler that acts itself, with the state
// locked: removes the temporary page and reports the interrupt, named as
// interrupt_name does; `stopped_log` is the log of a run stopped for it.
void report_interrupt(std::string_view interrupt, const std::string* stopped_log) noexcept;
// Ends the process as `interrupt` itself would.
[[noreturn]] void end_by(int interrupt) noexcept;

// Held while the temporary page or the run in progress change, so that a
// console event handled on a thread of its own finds them consistent. A
// no-op where interrupts are acted on by the main thread.
void lock_state() noexcept;
void unlock_state() noexcept;

// ---- Files

enum class Kind { disk, pipe, character, directory, other };
Kind kind_of(File file, Error& error);
// The reason that a folder can't be read or written as a file.
std::string directory_reason();

// Opened for reading, shared with writers and without blocking on a FIFO
// that nobody writes to.
File open_input(const std::string& path, Error& error);
// Back to blocking reads, for a writer that is there.
Error make_blocking(File file);
// A regular file's size at opening; 0 for a pipe or a device.
std::uint64_t disk_size(File file);
// Up to `size` bytes at `offset`, safe from several threads at once; 0 at
// end of file. Where the file position is left is the system's: seek
// before reading on with read_some.
std::size_t read_at(File file, std::uint64_t offset, char* buffer, std::size_t size, Error& error);
Error seek(File file, std::uint64_t offset);
// Up to `size` bytes; 0 at end of file.
std::size_t read_some(File file, char* buffer, std::size_t size, Error& error);
Error close_file(File file);

// The log for appending only, so that a process left behind by a run can
// only add lines, never overwrite; for the first run it is emptied first.
// Not blocking on a FIFO that nobody reads; see finish_log.
File open_log(const std::string& path, bool truncate, Error& error);
// Readies a log that kind_of has accepted for the benchmark: blocking
// again, emptied if asked, inheritable. May replace `file`.
Error finish_log(File& file, bool truncate);

// A fresh file under `path` that was not there, never reached through a
// link. `exists` tells that the name was taken.
File create_new(const std::string& path, bool& exists, Error& error);
Error write_all(File file, std::string_view data);
Error flush_to_disk(File file);
Error rename_replacing(const std::string& from, const std::string& to);
void remove_file(const std::string& path) noexcept;

// Fills `bytes` from the system's generator of unpredictable numbers.
bool unpredictable_bytes(unsigned char* bytes, std::size_t count) noexcept;
std::uint64_t process_id() noexcept;

// ---- The working directory

enum class Claim { held, unguarded, taken };
// Claims the working directory for as long as the process runs.
Claim claim_directory(Error& error);
Error current_directory(std::string& path);

// ---- A benchmark run

// The run in progress: the benchmark and all it starts.
struct Run;
struct RunEnd {
    void operator()(Run* run) const noexcept;  // hands the terminal back, if it had it
};
using RunPtr = std::unique_ptr<Run, RunEnd>;

// Starts `program` with `args`, its stdout going to `log` (named
// `log_path` in reports), everything else being ours.
RunPtr start_run(const std::string& program, const std::vector<std::string>& args, File log,
                 const std::string& log_path, Error& error);
// Waits for the benchmark itself to end; the interrupt that ended the wait
// (or that ended the benchmark at the terminal), or 0.
int wait_benchmark(Run& run);
// Whether anything of the run is still running.
bool run_left_something(Run& run);
// Asks what is left of the run to end, with `interrupt` if it was one.
void ask_to_end(Run& run, int interrupt);
void force_end(Run& run);
// Waits up to `step`; an interrupt that came meanwhile, or 0.
int pause(Run& run, std::chrono::milliseconds step);

}  // namespace platform::os
