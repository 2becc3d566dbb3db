/*
 * Checks that a log scanned in pieces on a worker pool gives what a single scan::LogScanner gives,
 * and that the pool itself keeps its promises. A log goes in either as blocks in memory through
 * feed, or as ranges through feed_range, which gets its bytes from a callback; finish comes before
 * any result is asked for. Both kinds of scan are boiled down to an Outcome, so one comparison
 * covers lines, numbers, scores and errors. Piece, block and read sizes are chosen tiny to make
 * line ends, markers and characters fall on boundaries. The pool's tests cover failing tasks, the
 * number of threads a round uses, and work after retire.
 */
#include "scan/parallel_log_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "pool/worker_pool.h"
#include "scan/log_scanner.h"
#include "text/utf8.h"

namespace {

using Line = std::tuple<std::string, std::size_t, bool>;
// Copies the score text, so that an Outcome can outlive the scanner it was taken from.
Line line_of(const scan::ReportLine& line) { return {std::string(line.score), line.number, line.cut}; }

// What a scan gives: the report lines with their numbers in the log, or
// the first bad line; and the scores read up to the first that isn't one,
// and that one's line.
struct Outcome {
    bool ok = true;
    std::size_t bad_line = 0;
    std::vector<Line> lines;
    std::vector<double> scores;
    std::optional<Line> first_bad_score;
    // Compares every member, the scores for exact equality; that holds because both scans read the
    // same text into the same number.
    bool operator==(const Outcome&) const = default;
};

Outcome one_scanner(const std::string& log) {
    scan::LogScanner scanner(text::decode_strict_utf8);
    scanner.feed(log);
    scanner.finish();
    Outcome out{scanner.ok(), scanner.bad_line(), {}, {}, {}};
    for (const auto& line : scanner.report_lines()) out.lines.push_back(line_of(line));
    // An undecodable log has no scores to give, so they stay empty here, and the shared-out scan
    // is held to the same.
    if (!scanner.ok()) return out;
    out.scores = scanner.scores();
    // The scores stop at the first that isn't a number, so their count is also the index of that
    // line: with five report lines and three scores, it is lines[3]. Equal counts mean no bad
    // score.
    if (out.scores.size() < out.lines.size()) out.first_bad_score = out.lines[out.scores.size()];
    return out;
}

// Blocks handed over, or ranges of a "file" that the pieces read for
// themselves, `step` bytes at a time.
enum class Fed { blocks, ranges };

Outcome shared_out(const std::string& log, pool::WorkerPool& pool, std::size_t piece, std::size_t block,
                   Fed fed = Fed::blocks, std::size_t step = scan::ParallelLogScanner::default_step) {
    scan::ParallelLogScanner scanner(text::decode_strict_utf8, pool, piece, scan::kernels::fastest_kernel(), step);
    const scan::ParallelLogScanner::ReadAt read_at = [&log](std::uint64_t offset, std::span<char> into) {
        // No piece may ask for bytes beyond the log. On a failure the ASSERT leaves only this
        // callback, before the copy would read past the end.
        ASSERT_LE(offset + into.size(), log.size());
        std::copy_n(log.data() + offset, into.size(), into.data());
    };
    // An empty log makes no round, so finish then has to cope with a scanner that was never fed.
    for (std::size_t at = 0; at < log.size(); at += block) {
        const std::size_t size = std::min(block, log.size() - at);
        if (fed == Fed::ranges)
            scanner.feed_range(at, size, read_at);
        else
            scanner.feed(std::string_view(log).substr(at, size));
    }
    scanner.finish();
    Outcome out{scanner.ok(), scanner.bad_line(), {}, {}, {}};
    scanner.for_each_report_line([&out](const scan::ReportLine& line) { out.lines.push_back(line_of(line)); });
    // The count the scanner reports must agree with the lines it actually hands out.
    EXPECT_EQ(scanner.report_count(), out.lines.size());
    scan::ParallelLogScanner::Scores scores = scanner.scores();
    out.scores = std::move(scores.values);
    if (scores.first_bad) out.first_bad_score = line_of(*scores.first_bad);
    return out;
}

std::string report_line(int score, const char* end = "\r\n") {
    // The score reads as the whole number, since scores are cut toward zero: 7.25 gives 7. With an
    // empty end the five dropped characters include the last digit, and the 7.2 left still gives
    // 7.
    return "Rendering (Multiple CPU):  " + std::to_string(score) + ".25 pts" + end;
}

// A log of every kind of line, from a fixed seed: report lines, mixed line
// ends, non-ASCII text, lines far longer than a piece.
std::string mixed_log(std::uint32_t seed, int lines) {
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    const std::array<const char*, 3> ends = {"\n", "\r\n", "\r"};
    std::string log;
    for (int i = 0; i < lines; ++i) {
        // The end is drawn before the kind of line. The order of the draws fixes the log a seed
        // gives, so another order would change every log built here.
        const char* end = ends[next(3)];
        switch (next(10)) {
            case 0:
            case 1:
                log += report_line(static_cast<int>(next(3000)), end);
                break;
            case 2:
                log += "\xE5\xBE\x97\xE5\x88\x86 " + std::string(next(40), 'x') + end;
                break;
            case 3:
                // Up to 299 dots stand before the marker. With more than three of them the score
                // text takes in part of the marker and is no number, so most logs from here have a
                // bad score early on.
                log += std::string(next(300), '.') + std::string(scan::marker) + " 7 pts" + end;
                break;
            default:
                log += std::string(next(120), static_cast<char>('a' + i % 26)) + end;
                break;
        }
    }
    return log;
}

TEST(ParallelLogScanner, GivesWhatOneScannerGives) {
    struct Case {
        const char* what;
        std::string log;
    };
    const std::string long_line = std::string(70'000, 'x');
    // Several cases are laid out for pieces of 64 bytes. After 63 letters the LF is byte 63 and
    // the next line starts right at 64; with CR LF the pair itself is split there. In the marker
    // case 60 + 1 + 50 bytes come first, so the marker covers bytes 111 to 134 and lies across
    // 128.
    const std::vector<Case> cases = {
        {"empty log", ""},
        {"mixed lines", mixed_log(15, 400)},
        {"mixed lines, no end on the last", mixed_log(7, 300) + "Rendering (Multiple CPU):  1234.56 pts"},
        {"lone CRs only: no piece can start", mixed_log(3, 0) +
                                                  [] {
                                                      std::string s;
                                                      for (int i = 0; i < 200; ++i) s += report_line(1000 + i, "\r");
                                                      return s;
                                                  }()},
        {"LF right at a piece's start", std::string(63, 'a') + "\n" + report_line(1500) + std::string(63, 'b') + "\n"},
        {"CR LF split by a piece's start", std::string(63, 'a') + "\r\n" + report_line(1501)},
        {"lines longer than many pieces",
         report_line(1) + long_line + "\n" + long_line + std::string(scan::marker) + "\n" + report_line(2) + long_line},
        {"long line with the marker far right",
         report_line(3) + long_line + std::string(scan::marker) + " 9 pts\r\n" + report_line(4)},
        {"marker split by a piece's start", std::string(60, '-') + "\n" + std::string(50, '-') + report_line(5)},
        {"undecodable byte in a later piece", mixed_log(11, 200) + "\xFF\xFE\n" + mixed_log(12, 200)},
        {"undecodable bytes in two pieces: the first counts",
         mixed_log(13, 100) + "bad \xC3\n" + mixed_log(14, 100) + "\xFF\n"},
        {"undecodable byte in the last line, no end", mixed_log(16, 100) + "\xFF"},
        {"score that isn't a number far into the log",
         [] {
             std::string s;
             for (int i = 0; i < 300; ++i) s += report_line(i) + "filler\n";
             return s + "Rendering (Multiple CPU):  n/a pts\r\n" + report_line(7);
         }()},
    };
    pool::WorkerPool pool(3);
    for (const Case& c : cases) {
        const Outcome expected = one_scanner(c.log);
        // Pieces of one byte are the extreme: nearly every piece lies inside a line that began in
        // an earlier one, and even a CR LF or a character is spread over several.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{4096}}) {
            // The last size exceeds the log, so all of it comes in one block; the others make
            // blocks end within pieces and lines.
            for (const std::size_t block : {std::size_t{97}, std::size_t{5000}, c.log.size() + 1}) {
                for (const Fed fed : {Fed::blocks, Fed::ranges}) {
                    for (const std::size_t step : {std::size_t{5}, scan::ParallelLogScanner::default_step}) {
                        EXPECT_EQ(shared_out(c.log, pool, piece, block, fed, step), expected)
                            << c.what << ", pieces of " << piece << ", blocks of " << block
                            << (fed == Fed::ranges ? ", read" : ", handed over") << " " << step << " bytes at a time";
                    }
                }
            }
        }
    }
}

// Keeping scores only, a scan gives the scores up to the first report line
// whose score isn't a number, and that line, as a scanner that keeps every
// report line does; shared out or not.
TEST(ParallelLogScanner, KeepingScoresOnlyGivesTheScoresAndTheFirstBadLine) {
    struct Case {
        const char* what;
        std::string log;
    };
    // In the first case the last line has no end: "3.25 pts" loses "5 pts" and still gives 3.
    const std::vector<Case> cases = {
        {"scores only", report_line(1) + report_line(2) + report_line(3, "")},
        {"mixed lines", mixed_log(15, 400)},
        {"a score that isn't a number, then more", mixed_log(5, 100) + "Rendering (Multiple CPU):  12x4 pts\n" +
                                                       report_line(7) + "Rendering (Multiple CPU): ?\n"},
        {"a marker far right, cut",
         report_line(3) + std::string(70'000, 'x') + std::string(scan::marker) + "\r\n" + report_line(4)},
        {"no report line", "nothing here\r\n"},
        {"undecodable byte", mixed_log(11, 50) + "\xFF\n" + report_line(9)},
    };
    pool::WorkerPool pool(3);
    for (const Case& c : cases) {
        scan::LogScanner whole(text::decode_strict_utf8);
        whole.feed(c.log);
        whole.finish();
        // The last size is larger than the log, which then isn't divided at all. It must give the
        // same as the 7-byte pieces.
        for (const std::size_t piece : {std::size_t{7}, std::size_t{4096}, c.log.size() + 1}) {
            scan::ParallelLogScanner scanner(text::decode_strict_utf8, pool, piece, scan::kernels::fastest_kernel(),
                                             scan::ParallelLogScanner::default_step, scan::Keeps::scores);
            scanner.feed(c.log);
            scanner.finish();
            ASSERT_EQ(scanner.bad_line(), whole.bad_line()) << c.what << ", pieces of " << piece;
            const scan::ParallelLogScanner::Scores got = scanner.take_scores();
            // After an undecodable byte no scores may come out, not even those from pieces before
            // it that were good.
            EXPECT_EQ(got.values, whole.ok() ? whole.scores() : std::vector<double>{}) << c.what << ", " << piece;
            const scan::ReportLine* bad = whole.ok() ? whole.first_bad_score() : nullptr;
            ASSERT_EQ(got.first_bad.has_value(), bad != nullptr) << c.what << ", " << piece;
            // No bad score on either side, as the check above settled, so first_bad must not be
            // looked into.
            if (bad == nullptr) continue;
            EXPECT_EQ(got.first_bad->score, bad->score) << c.what << ", " << piece;
            EXPECT_EQ(got.first_bad->number, bad->number) << c.what << ", " << piece;
            EXPECT_EQ(got.first_bad->cut, bad->cut) << c.what << ", " << piece;
        }
    }
}

// A file's range gives what its bytes in one block give, and the
// checkpoint is called on the caller only.
TEST(ParallelLogScanner, ReadsARangeCheckingForInterruptsOnTheCallerOnly) {
    std::string log;
    // Every 40th line is a report line, 5000 in 200,000. The log comes to more than 6 MB, about a
    // hundred pieces of 64 KiB, enough to give the helpers work.
    for (int i = 0; i < 200'000; ++i) log += i % 40 == 39 ? report_line(i) : "Render bucket done in 123.45 ms\r\n";
    pool::WorkerPool pool(3);
    const auto caller = std::this_thread::get_id();
    std::mutex mutex;
    std::size_t checkpoints = 0;
    bool off_caller = false;
    const scan::ParallelLogScanner::ReadAt read_at = [&](std::uint64_t offset, std::span<char> into) {
        // Needs no lock even when several pieces are read at once: the log is only read, and each
        // call writes to the span it was given.
        std::copy_n(log.data() + offset, into.size(), into.data());
    };
    const scan::ParallelLogScanner::Checkpoint checkpoint = [&] {
        // The lock is for the failing case: were the checkpoint called from several threads, the
        // counters would still be right and the test would report it properly.
        const std::lock_guard lock(mutex);
        ++checkpoints;
        off_caller = off_caller || std::this_thread::get_id() != caller;
    };
    // Pieces of 64 KiB, read 4 KiB at a time.
    scan::ParallelLogScanner scanner(text::decode_strict_utf8, pool, 64 << 10, scan::kernels::fastest_kernel(),
                                     4 << 10);
    scanner.feed_range(0, log.size(), read_at, checkpoint);
    scanner.finish();
    EXPECT_FALSE(off_caller);
    // Without this, a checkpoint that was never called would pass the check on threads too.
    EXPECT_GT(checkpoints, 0U);
    scan::ParallelLogScanner whole(text::decode_strict_utf8, pool);
    whole.feed(log);
    whole.finish();
    const scan::ParallelLogScanner::Scores got = scanner.scores();
    EXPECT_EQ(got.values.size(), 5000U);
    EXPECT_EQ(got.values, whole.scores().values);
}

TEST(ParallelLogScanner, NumbersLinesOverTheWholeLog) {
    // Report lines in pieces far from the first, on a pool and on the caller alone.
    std::string log;
    for (int i = 0; i < 1000; ++i) log += i % 100 == 99 ? report_line(i) : "filler line\r\n";
    for (const unsigned helpers : {0u, 4u}) {
        pool::WorkerPool pool(helpers);
        // A piece of 1000 bytes holds under a hundred lines, so a number can be right only if the
        // lines of all earlier pieces are added to it.
        const Outcome got = shared_out(log, pool, 1000, log.size());
        ASSERT_EQ(got.lines.size(), 10u) << helpers;
        EXPECT_EQ(std::get<1>(got.lines.front()), 100u) << helpers;
        EXPECT_EQ(std::get<1>(got.lines.back()), 1000u) << helpers;
        EXPECT_EQ(std::get<0>(got.lines.back()), "999.25") << helpers;
    }
}

TEST(ParallelLogScanner, GathersTheScoresOfEveryPieceInOrder) {
    // Report line i is line 2i + 1 of the log; the one at `bad`, if any,
    // has a score that isn't a number.
    for (const int bad : {-1, 0, 37, 49}) {
        std::string log;
        for (int i = 0; i < 50; ++i)
            log += (i == bad ? "Rendering (Multiple CPU):  none at all\r\n" : report_line(i)) + "x\n";
        pool::WorkerPool pool(2);
        scan::ParallelLogScanner scanner(text::decode_strict_utf8, pool, 100);
        scanner.feed(log);
        scanner.finish();
        const scan::ParallelLogScanner::Scores scores = scanner.scores();
        // As many scores as there are report lines before the bad one: none for 0, 37 for 37, and
        // all 50 when there is no bad one.
        const std::size_t good = bad < 0 ? 50 : static_cast<std::size_t>(bad);
        ASSERT_EQ(scores.values.size(), good) << bad;
        for (std::size_t i = 0; i < good; ++i) EXPECT_EQ(scores.values[i], static_cast<double>(i)) << bad;
        ASSERT_EQ(scores.first_bad.has_value(), bad >= 0) << bad;
        if (scores.first_bad) {
            // With 37 good scores before it, the bad line is 2 * 37 + 1 = 75.
            EXPECT_EQ(scores.first_bad->number, 2 * good + 1);
            // "none at all" and its line end are 12 characters; without the last five, these seven
            // remain.
            EXPECT_EQ(scores.first_bad->score, "none at");
        }
    }
}

TEST(ParallelLogScanner, KeepsOnlyPiecesThatHoldReportLines) {
    // So that what it keeps grows with the report lines, not with the log.
    std::string log;
    // Only i of 500, 1500 and 2500 give report lines. The rest is 13-byte filler, so the log makes
    // some 600 pieces of 64 bytes.
    for (int i = 0; i < 3000; ++i) log += i % 1000 == 500 ? report_line(i) : "filler line\r\n";
    pool::WorkerPool pool(2);
    scan::ParallelLogScanner scanner(text::decode_strict_utf8, pool, 64);
    for (std::size_t at = 0; at < log.size(); at += 4096) scanner.feed(std::string_view(log).substr(at, 4096));
    scanner.finish();
    EXPECT_LE(scanner.kept_pieces(), 4u);  // three with a report line, and the last
    std::vector<std::size_t> numbers;
    scanner.for_each_report_line([&numbers](const scan::ReportLine& line) { numbers.push_back(line.number); });
    // The numbers must still count the lines of the pieces that were let go.
    EXPECT_EQ(numbers, (std::vector<std::size_t>{501, 1501, 2501}));
}

TEST(WorkerPool, RunsEveryTaskOnceAndPassesOnTheFirstFailure) {
    for (const unsigned helpers : {0u, 1u, 5u}) {
        pool::WorkerPool pool(helpers);
        for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{300}}) {
            // Each task writes only its own element, so no lock is needed. That holds for int but
            // wouldn't for a vector of bool, where neighbours share a byte.
            std::vector<int> runs(count, 0);
            // A count of 0 must simply return, and with no helpers the caller has to do all the
            // tasks itself.
            pool.run(count, [&runs](std::size_t i) { ++runs[i]; });
            EXPECT_EQ(runs, std::vector<int>(count, 1)) << helpers << " helpers, " << count << " tasks";
        }
        std::vector<int> runs(50, 0);
        EXPECT_THROW(pool.run(50,
                              [&runs](std::size_t i) {
                                  // Counted before the throw, so the failing tasks show a 1 as
                                  // well and the check below can cover all 50.
                                  ++runs[i];
                                  // Tasks 3, 13, 23, 33 and 43 throw, yet the caller can get only
                                  // one exception; the other four must not end the process.
                                  if (i % 10 == 3) throw std::runtime_error("task failed");
                              }),
                     std::runtime_error)
            << helpers;
        // The other tasks still ran, and the pool still works.
        EXPECT_EQ(runs, std::vector<int>(50, 1)) << helpers;
        int after = 0;
        pool.run(1, [&after](std::size_t) { ++after; });
        EXPECT_EQ(after, 1) << helpers;
    }
}

// Each of the helpers must be under way: a round of as many tasks as
// threads, each waiting for all the others, ends only if they all are.
TEST(WorkerPool, HasEveryHelperAtWork) {
    for (const unsigned helpers : {1u, 2u, 3u, 6u, 7u}) {
        pool::WorkerPool pool(helpers);
        // The caller works on tasks too, so it counts as one more thread.
        const std::size_t threads = helpers + 1;
        std::mutex mutex;
        std::condition_variable arrived;
        std::set<std::thread::id> seen;
        bool timed_out = false;
        pool.run(threads, [&](std::size_t) {
            std::unique_lock lock(mutex);
            seen.insert(std::this_thread::get_id());
            arrived.notify_all();
            // Waiting lets go of the mutex, so the other tasks can enter. A thread stuck here
            // can't take a second task, so the set fills only with distinct threads. The time
            // limit turns a missing helper into a failed test where it would otherwise hang.
            if (!arrived.wait_for(lock, std::chrono::seconds(30), [&] { return seen.size() >= threads; }))
                timed_out = true;
        });
        EXPECT_FALSE(timed_out) << helpers << " helpers: only " << seen.size() << " threads came";
        EXPECT_EQ(seen.size(), threads) << helpers;
        pool.retire();
    }
}

// A round that may use `most` helpers runs on no more threads than that
// and the caller, whatever the pool has started before.
TEST(WorkerPool, UsesNoMoreHelpersThanARoundMay) {
    pool::WorkerPool pool(6);
    // The first round may use all six, so later rounds with a lower limit have to hold back
    // helpers that may be running already. A limit of 0 leaves the caller alone.
    for (const unsigned most : {6u, 0u, 1u, 3u, 6u, 2u}) {
        std::mutex mutex;
        std::set<std::thread::id> seen;
        std::vector<int> runs(400, 0);
        pool.run(
            runs.size(),
            [&](std::size_t i) {
                ++runs[i];
                // The pause gives other threads time to join in. Without it the caller might
                // finish all 400 tasks first, and the limit would go untested.
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                const std::lock_guard lock(mutex);
                seen.insert(std::this_thread::get_id());
            },
            most);
        EXPECT_EQ(runs, std::vector<int>(runs.size(), 1)) << most;
        // Only an upper bound, since how many threads get a task in time is up to the system.
        EXPECT_LE(seen.size(), most + 1) << most;
    }
}

// Retired before, between or after runs, the pool still runs every task,
// then on the caller alone.
TEST(WorkerPool, RunsOnTheCallerOnceRetired) {
    const auto caller = std::this_thread::get_id();
    for (const bool ran_before : {false, true}) {
        pool::WorkerPool pool(4);
        // In the other round the pool is retired without ever having run anything.
        if (ran_before) pool.run(100, [](std::size_t) {});
        pool.retire();
        std::vector<int> runs(200, 0);
        std::vector<std::thread::id> where(200);
        pool.run(200, [&](std::size_t i) {
            ++runs[i];
            where[i] = std::this_thread::get_id();
        });
        EXPECT_EQ(runs, std::vector<int>(200, 1)) << ran_before;
        // All 200 must be the caller's; a single task on a helper would show that retire had left
        // one at work.
        EXPECT_EQ(std::count(where.begin(), where.end(), caller), 200) << ran_before;
        // A second retire, now after a run on the caller alone, must do no harm.
        pool.retire();
    }
}

}  // namespace
