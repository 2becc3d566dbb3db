// One benchmark run into the log, what it leaves running ended after it,
// and the reports, written once over the system's calls.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/os_base.h"
#include "platform/platform.h"

namespace platform::os {

// The run in progress: the benchmark and all it starts (run.inc).
struct Run;
// Where new_leftovers_are_asked: what the run started since it was asked to
// end, and only that, asked to end as well.
void ask_new_to_end(Run& run, int interrupt);

}  // namespace platform::os

// The system's side of a run, each call deciding nothing and wording
// nothing: open_log() (for appending only, so that a process left behind
// by a run can only add lines, never overwrite; never through a link; not
// blocking on a FIFO that nobody reads), finish_log() (blocking again,
// inheritable, and for the first run emptied, where it can be as a new
// file under its name, so that what a process of an earlier series still
// holds open is the old one); the run in progress, `Run`, the benchmark and
// all it starts: start_run(), wait_benchmark() (the interrupt that ended the
// wait or the benchmark at the terminal, or 0), run_left_something(),
// ask_to_end() (with the interrupt, if one ended the run), force_end(), and
// pause() (up to a step; an interrupt that came meanwhile, or 0).
#include "run.inc"  // the system's: posix/ or win32/

namespace platform {
namespace {

// Opened and refused unless it is something a benchmark can write to; then
// readied for it (see os::open_log). A link is never followed: it could
// have the runs empty and fill some other file.
os::File open_log(const std::string& path, OutputMode mode) {
    const os::Kind at = os::kind_at(path);
    const auto fail = [&](const std::string& why) { throw FileFailure("无法打开结果日志“" + path + "”：" + why, at); };
    if (at == os::Kind::link) fail("它是一个链接，r15loop 不会通过它写入别处的文件");
    const bool truncate = mode == OutputMode::truncate;
    os::Error error;
    os::File log = os::open_log(path, truncate, error);
    if (error) fail(reason_words(*error));
    const auto kind = os::kind_of(log, error);
    const auto refused = error ? std::nullopt : refusal(kind);
    if (!error && !refused) error = os::finish_log(log, path, truncate);
    if (refused || error) {
        (void)os::close_file(log);  // the refusal is the report
        fail(refused ? *refused : reason_words(*error));
    }
    return log;
}

// How long what a run left running gets to end by itself once asked.
constexpr std::chrono::milliseconds leftover_grace{2000};
constexpr std::chrono::milliseconds poll_step{10};

// Ends what is left of a run: asked first (with the interrupt, if one
// ended the run), forced after the grace period. An interrupt meanwhile is
// noted in `interrupt`.
void end_leftovers(os::Run& run, int& interrupt) {
    if (!os::run_left_something(run)) return;
    os::ask_to_end(run, interrupt);
    const auto deadline = std::chrono::steady_clock::now() + leftover_grace;
    bool forced = false;
    while (os::run_left_something(run)) {
        if (!forced && std::chrono::steady_clock::now() >= deadline) forced = true;
        // Again and again: what is left may still start more.
        if (forced)
            os::force_end(run);
        else if constexpr (os::new_leftovers_are_asked)
            os::ask_new_to_end(run, interrupt);
        const int late = os::pause(run, poll_step);
        if (interrupt == 0) interrupt = late;
    }
}

// Runs the benchmark to its end and ends what it leaves; the interrupt that
// came meanwhile, or 0.
int run_with_log(const std::string& program, const std::vector<std::string>& args, os::File log) {
    std::optional<os::StartFailure> failure;
    const std::unique_ptr<os::Run> run = os::start_run(program, args, log, failure);
    if (!run) {
        (void)os::close_file(log);  // the start's failure is the report
        throw Failure("无法启动 R15“" + program + "”：" + (failure ? start_failure_words(*failure) : std::string()));
    }
    int interrupt = os::wait_benchmark(*run);
    end_leftovers(*run, interrupt);
    return interrupt;
}

}  // namespace

void run_to_file(const std::string& program, const std::vector<std::string>& args, const std::string& output_path,
                 OutputMode mode) {
    act_on_interrupt();
    const os::File log = open_log(output_path, mode);
    const int interrupt = run_with_log(program, args, log);
    (void)os::close_file(log);  // the benchmark wrote through its own copy
    if (interrupt != 0) end_for_interrupt(interrupt, true);
}

}  // namespace platform
