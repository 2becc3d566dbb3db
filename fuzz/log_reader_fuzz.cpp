// The result log reader: bytes in, the listed scores or the first failure
// out. The same bytes fed in randomly sized blocks, through every scan
// kernel that the processor runs, must give the same outcome as one whole
// block, and the report lines and their score texts must match a plain
// split of the whole buffer. Each kernel on its own must agree with the
// portable loop, and a scan that keeps scores only with one that keeps
// every report line. So that short inputs
// reach long lines too, the byte F5 (never found in UTF-8) followed by
// bytes c and b stands for (c + 1) * 256 copies of b.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "platform/platform.h"
#include "reference_reading.h"
#include "scan/log_scanner.h"
#include "scan/scan_kernel.h"
#include "text/number_reading.h"

namespace {

struct Kept {
    std::string score;
    std::size_t number;
    bool cut;
    bool operator==(const Kept&) const = default;
};

struct Outcome {
    std::size_t bad_line = 0;
    std::vector<Kept> lines;
    std::vector<std::string> listing;  // each score, then the first failure
    bool operator==(const Outcome&) const = default;
};

// Block sizes come from the input's own hash, so a crash reproduces.
class Blocks {
public:
    explicit Blocks(std::string_view bytes) {
        for (const char c : bytes) state_ = (state_ ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
    }
    std::size_t next() {
        state_ += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        switch (z % 8) {
            case 0:
                return 0;  // an empty block must change nothing
            case 1:
                return static_cast<std::size_t>(z >> 8) % 4096;
            case 2:
                return static_cast<std::size_t>(z >> 8) % 65536;
            default:
                return 1 + static_cast<std::size_t>(z >> 8) % 16;
        }
    }

private:
    std::uint64_t state_ = 0xCBF29CE484222325ULL;
};

std::string listing_entry(const scan::ReportLine& line) {
    if (line.cut) return "failure: not a number";
    const auto score = text::read_score(line.score);
    switch (score.status) {
        case text::ScoreStatus::ok:
            return text::format_whole(score.value);
        case text::ScoreStatus::not_finite:
            return "failure: not finite";
        case text::ScoreStatus::not_a_number:
            break;
    }
    return "failure: not a number";
}

Outcome read_log(std::string_view bytes, Blocks* blocks, scan::kernels::Kernel kernel) {
    scan::LogScanner scanner(platform::decode_default_text, kernel);
    if (blocks == nullptr) {
        scanner.feed(bytes);
    } else {
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t n = std::min(blocks->next(), bytes.size() - at);
            scanner.feed(bytes.substr(at, n));
            at += n;
        }
    }
    scanner.finish();
    Outcome out;
    FUZZ_CHECK(scanner.ok() == (scanner.bad_line() == 0), bytes);
    out.bad_line = scanner.bad_line();
    for (const scan::ReportLine& line : scanner.report_lines()) {
        out.lines.push_back({std::string(line.score), line.number, line.cut});
        if (out.listing.empty() || out.listing.back().rfind("failure", 0) != 0)
            out.listing.push_back(listing_entry(line));
    }
    return out;
}

// A scan that keeps scores only, fed in blocks, must list what the listing
// above lists, and name the same line where it stops.
void check_scores_only(std::string_view bytes, Blocks& blocks, const Outcome& whole) {
    scan::LogScanner scanner(platform::decode_default_text, scan::kernels::fastest_kernel(), scan::Keeps::scores);
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t n = std::min(blocks.next(), bytes.size() - at);
        scanner.feed(bytes.substr(at, n));
        at += n;
    }
    scanner.finish();
    FUZZ_CHECK(scanner.bad_line() == whole.bad_line, bytes);
    if (!scanner.ok()) return;  // nothing is listed
    const scan::ReportLine* const bad = scanner.first_bad_score();
    const std::vector<double> scores = scanner.take_scores();
    std::size_t listed = 0;
    while (listed < whole.listing.size() && whole.listing[listed].rfind("failure", 0) != 0) ++listed;
    FUZZ_CHECK(scores.size() == listed, bytes);
    for (std::size_t i = 0; i < scores.size(); ++i)
        FUZZ_CHECK(text::format_whole(scores[i]) == whole.listing[i], bytes);
    FUZZ_CHECK((bad != nullptr) == (listed < whole.listing.size()), bytes);
    if (bad != nullptr) {
        FUZZ_CHECK(bad->number == whole.lines[listed].number, bytes);
        FUZZ_CHECK(std::string(bad->score) == whole.lines[listed].score, bytes);
    }
}

std::string inflate(std::string_view input) {
    constexpr char run = '\xF5';
    constexpr std::size_t unit = 256;
    constexpr std::size_t most = std::size_t{96} << 10;
    std::string out;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i] == run && i + 2 < input.size() && out.size() < most) {
            out.append((static_cast<unsigned char>(input[i + 1]) + 1u) * unit, input[i + 2]);
            i += 2;
        } else {
            out.push_back(input[i]);
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string inflated = inflate(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string_view bytes = inflated;
    const Outcome whole = read_log(bytes, nullptr, scan::kernels::fastest_kernel());
    // Each vector kernel on its own, from the line starts near the front
    // (every alignment to its blocks), against the portable loop ...
    const std::span<const scan::kernels::NamedKernel> kernels = scan::kernels::usable_kernels();
    const std::string_view front = bytes.substr(0, 4096);
    for (std::size_t from = 0; from <= std::min<std::size_t>(front.size(), 128); ++from) {
        if (from > 0 && front[from - 1] != '\n' && front[from - 1] != '\r') continue;
        const scan::kernels::Stop expected = scan::kernels::scan_portable(front, from);
        for (const auto& k : kernels.subspan(1)) {
            const scan::kernels::Stop got = k.kernel(front, from);
            FUZZ_CHECK(got.at == expected.at && got.line_ends == expected.line_ends, bytes);
        }
    }
    // ... and every kernel in the scanner, fed in blocks.
    for (const auto& k : kernels) {
        Blocks blocks(bytes);
        FUZZ_CHECK(read_log(bytes, &blocks, k.kernel) == whole, bytes);
    }

    Blocks scores_blocks(bytes);
    check_scores_only(bytes, scores_blocks, whole);

    const reference::Log expected = reference::scan_log(bytes);
    FUZZ_CHECK(whole.bad_line == expected.bad_line, bytes);
    FUZZ_CHECK(whole.lines.size() == expected.report_lines.size(), bytes);
    for (std::size_t i = 0; i < whole.lines.size(); ++i) {
        const Kept& kept = whole.lines[i];
        const std::string score = reference::score_text(expected.report_lines[i]);
        FUZZ_CHECK(kept.number == expected.report_lines[i].number, bytes);
        if (!kept.cut) {
            FUZZ_CHECK(kept.score == score, bytes);
        } else {
            // Only the head of a score text that can't be a number is kept.
            FUZZ_CHECK(score.rfind(kept.score, 0) == 0, bytes);
            FUZZ_CHECK(reference::read_score(score).kind == reference::Kind::not_a_number, bytes);
        }
    }
    return 0;
}
