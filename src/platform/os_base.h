// Inside the platform layer only: what the OS calls of every piece share,
// and the calls of one piece that another takes. The pattern: each piece's
// shared `<piece>.cpp` holds its logic and every message, over the calls
// of posix/ or win32/<piece>.inc, which it takes in. Those calls decide
// nothing and word nothing: a failure comes back as a Reason, and the
// shared file makes the report.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace platform::os {

// Why an OS call failed, as the OS numbers it (errno, GetLastError()).
// reason_words() in reasons.cpp turns it into a report's text.
struct Reason {
    unsigned long code = 0;
    bool cited_by_code = false;  // reports show the number too, as users look it up by it
};
// The reason a call failed; nothing when it succeeded.
using Error = std::optional<Reason>;

// An open file as the OS names it: a descriptor, or a HANDLE.
using File = std::intptr_t;
inline constexpr File no_file = -1;

// The steps of starting a program that can fail on their own.
enum class StartStep {
    create,           // the start itself
    attributes,       // preparing its attributes
    signal_defaults,  // default signal handling back for it
    signal_mask,
    process_group,
    flags,
    file_actions,   // preparing what is done to its files
    stdout_to_log,  // its standard output onto the log
    handle_list,    // the handles it may inherit
    resume,         // letting it run once it is in place
    tie_to_us,      // ending it when we die
    claim,          // letting it hold the folder claim too
};
struct StartFailure {
    StartStep step = StartStep::create;
    Reason reason;
};

// The calls of one piece that others take, each in its piece's .inc.

// What an open file is, or what stands at a path (files).
using Kind = FileKind;
Kind kind_of(File file, Error& error);
// What stands at `path` itself, a link not followed (a reparse point on
// Windows counts as a link); `other` where it can't be told.
Kind kind_at(const std::string& path);
// The full path of a name in the working folder, for reports; the name
// itself where it can't be had.
std::string full_path_of(const std::string& path);
Error close_file(File file);

// A claim on the folder or on a file in it (folder_claim). held: ours till
// the process ends (and, where runs_hold_the_claim, a benchmark run's while
// it lasts); taken: another process holds it; failed: it can't be claimed
// this way here. `error` says how the OS put it.
enum class Claim { held, taken, failed };
// A file in the folder that every start shares, opened as it is: neither
// created nor emptied.
Claim claim_file(const std::string& path, Error& error);

// Once at start, before anything else is opened: the standard streams
// readied for the program's reports and answers (console_io).
void set_up_standard_streams();

// Removes a file, cleaning up after what is reported instead
// (file_replacing).
void remove_file(const std::string& path) noexcept;

// Sets up how interrupts reach us, once at start (interrupts); on Linux,
// our children's ends too.
void catch_interrupts();
// Where interrupts are signals (interrupts): the one that has come and not
// yet been acted on, 0 if none.
int pending_interrupt() noexcept;

}  // namespace platform::os
