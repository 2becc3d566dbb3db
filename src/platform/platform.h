// The door to the operating system. Everything outside src/platform/ talks
// to the OS through these declarations (and console_progress.h,
// threads.h, machine_info.h) and stays free of platform conditionals.
// Each declaration's piece is named above it; README.md says how a piece is
// built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A failure that ends the program. The message is the complete Chinese
// report: the step or file concerned and the OS's reason.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What stands at a name in the folder, a link not followed (a reparse
// point on Windows counts as a link); or what an open file is.
enum class FileKind { disk, pipe, character, directory, other, link, missing };

// A file could not be opened or written (for a run, the result log, as
// opposed to the benchmark not starting); `at()` is what stood at its
// name, for the program to say what to do about it.
class FileFailure : public Failure {
public:
    FileFailure(const std::string& report, FileKind at) : Failure(report), at_(at) {}
    FileKind at() const { return at_; }

private:
    FileKind at_;
};

// The desktop could not open a document; `full_path()` names it wherever
// the reader of the report is.
class OpenFailure : public Failure {
public:
    OpenFailure(const std::string& report, std::string full_path) : Failure(report), full_path_(std::move(full_path)) {}
    const std::string& full_path() const { return full_path_; }

private:
    std::string full_path_;
};

// ---- console_io.cpp

// Console text is UTF-8 inside the program. Output to stdout is buffered
// and flushed before every read and by flush_out().
void write_out(std::string_view utf8);
void flush_out();
// Unbuffered; errors while reporting an error are ignored.
void write_err(std::string_view utf8) noexcept;
// One answer from stdin without its line end (LF or CRLF).
// std::nullopt at end of input; a read error is a Failure.
std::optional<std::string> read_line();

// ---- interrupts.cpp

// Called once at start: sets up the console, signal handling and the
// process's children.
void init_process();

// Ends the program, reporting it, if an interrupt has come and not yet been
// acted on; for long work on the main thread between calls into this layer.
void act_on_interrupt();

// What an interrupt's report says beyond what came, worded by the program
// beforehand: the report may be made on a console event's own thread with
// the state locked, where nothing is left to decide. Empty until set.
struct InterruptReport {
    std::string stopped_run;    // after what came, where it stopped a run
    std::string after_stopped;  // a line of its own at the end then
    std::string otherwise;      // that line where no run was going
};
void set_interrupt_report(InterruptReport report);

// ---- folder_claim.cpp

// What became of claiming the working directory: held, taken by another
// process (`reason` as the OS put it; the claim on the log where
// `through_log`; `leftovers` named where only processes that a killed
// series left behind hold it), or unclaimable (why for each).
struct FolderClaim {
    enum class End { held, taken, unclaimable };
    struct Holder {
        unsigned long pid = 0;
        std::string program;  // its file name
    };
    End end = End::held;
    bool through_log = false;
    std::string reason;
    std::vector<Holder> leftovers;
    std::string folder_reason;
    std::string log_reason;
};

// Claims the working directory for this process until it ends, and for
// every benchmark run while it lasts, so that two series never share one
// log. The claim leaves nothing on disk and goes with the last of them.
// Where the folder itself can't be claimed, `log`, which every series in
// it writes, is claimed in its stead.
FolderClaim claim_working_directory(const std::string& log);

// ---- run.cpp

enum class OutputMode { truncate, append };

// Starts `program` with `args` (not including the program itself), its
// stdout going to `output_path` opened per `mode` before the start (always
// for appending, so that nothing left over can write over later output),
// its stdin, stderr, environment and working directory being ours. Waits
// for it to end, then stops whatever it left running: asked first, forced
// after a grace period. Its exit status is not looked at. No shell is
// involved. The first run's log is a new file under the name, so that
// nothing left open on the old one writes into this series. A log that
// can't be opened (or is no file or pipe, or is a link, which is never
// followed) is a FileFailure, a program that can't be started a Failure, both
// carrying the Chinese report. An interrupt during the run stops it and
// ends the program; so does one typed at the terminal whose foreground the
// benchmark has, whatever the benchmark does with it. The benchmark holds
// the folder claim too, and ends when the program dies.
void run_to_file(const std::string& program, const std::vector<std::string>& args, const std::string& output_path,
                 OutputMode mode);

// ---- files.cpp

// The working folder's path, for reports that say where the program looked.
std::string current_directory();

// The whole of a regular file of at most `limit` bytes; Failure if it
// can't be opened or read, is no regular file or is larger.
std::string read_small_file(const std::string& path, std::size_t limit);

// A file read as raw bytes (a regular file or a pipe; a character device,
// which may never end, is refused): either at offsets within its size at
// opening, or front to back in blocks, not both on one InputFile.
class InputFile {
public:
    explicit InputFile(const std::string& path);  // Failure if it can't be opened
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    // A regular file's size at opening; 0 for a pipe or a device.
    std::uint64_t size_at_opening() const;
    // Fills `into` with the bytes at `offset`, within the size at opening.
    // Failure on a read error or a file cut short meanwhile.
    void read_at(std::uint64_t offset, std::span<char> into) const;
    // The bytes from the start, block by block, what was appended since
    // the opening included: valid until the next call or close(); empty at
    // end of file; Failure on a read error or a file cut short meanwhile.
    std::string_view next_block();
    void close();  // Failure if closing reports an error

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// ---- files.cpp

// Decodes one line's bytes (no line end, at least one non-ASCII byte) from
// the platform's default text encoding into UTF-8. False if undecodable.
// A very long line comes in pieces, each cut just after a byte below 0x40.
bool decode_default_text(std::string_view bytes, std::string& utf8);

// ---- file_replacing.cpp

// Writes `content` as the file `path`, replacing it only once the whole
// content is safely written (temporary file in the same folder, renamed);
// a FileFailure if it can't be.
void write_file_replacing(const std::string& path, std::string_view content);

// ---- opener.cpp

// Hands a document to the desktop's default action without waiting for the
// viewer: an opener program (xdg-open) gets a moment to fail and is then
// left running on its own. An OpenFailure if the desktop reports that it
// can't; an interrupt meanwhile ends the program.
void open_document(const std::string& path);

}  // namespace platform
