// Inside the platform layer only: what its shared pieces (the `<piece>.cpp`
// files) take from each other, and the few of them that the OS files call
// back.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os_base.h"

namespace platform {

// ---- reasons.cpp

// How every report words an OS reason.
// `subject` fills the inserts ("%1") that the system's text leaves for
// what the call was about.
std::string reason_words(const os::Reason& reason, std::string_view subject = "该文件");
// `text` with each insert ("%1", "%2!s!") replaced by `subject`.
std::string filled_inserts(std::string text, std::string_view subject);
// How a report words a program's failed start: the step, then the reason.
std::string start_failure_words(const os::StartFailure& failure);
// A text too long for the OS's conversion to UTF-16 (or back): a Failure.
enum class Encoding { utf8, utf16 };
[[noreturn]] void fail_too_long_for(Encoding target);

// ---- interrupts.cpp

// Ends the program for `signal`, as any failure does; nothing is undone but
// a half-written temporary file. `stopped_run`: it stopped the run in
// progress.
[[noreturn]] void end_for_interrupt(int signal, bool stopped_run);
// The temporary file of file_replacing while it exists, for an interrupt to
// remove. Changed only with the state locked.
std::string& temporary_file();

// Holds the state that an interrupt handled on a thread of its own reads.
class StateLocked {
public:
    StateLocked() noexcept;
    ~StateLocked();
    StateLocked(const StateLocked&) = delete;
    StateLocked& operator=(const StateLocked&) = delete;
};

// ---- clock_sampler.cpp

namespace os {

// One reading of the processor's clock after another, from whatever the
// system offers; one per sampler thread.
class ClockSource {
public:
    ClockSource() noexcept;  // opens what the system has
    ~ClockSource();
    ClockSource(const ClockSource&) = delete;
    ClockSource& operator=(const ClockSource&) = delete;

    // MHz, averaged over the processors; nothing where unknown.
    std::optional<double> read_mhz() noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace os

// ---- files.cpp

// Why a file of this kind is refused as a log or an input; nothing if it is
// accepted.
std::optional<std::string> refusal(os::Kind kind);

}  // namespace platform
