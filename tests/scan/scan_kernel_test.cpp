/*
 * Holds the scan kernels usable on this machine to one answer: where the scan stops and how many
 * line ends come before that. The expected stop is where a test put the stopping bytes, or what a
 * plain search finds, and the expected count comes from a byte-by-byte counter. A shared helper
 * checks the portable loop against both first, then each usable kernel against the portable loop.
 */
#include "scan/scan_kernel.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using scan::kernels::Stop;

// Line ends counted the plain way, as the rules read.
std::size_t line_ends(std::string_view s, std::size_t from, std::size_t to) {
    std::size_t n = 0;
    for (std::size_t i = from; i < to; ++i) {
        // A CR counts only when no LF follows, so CR LF is one line end, counted at its LF. The
        // look ahead may read past the range, so a CR just before the stop is judged by the byte
        // at the stop.
        if (s[i] == '\n' || (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n'))) ++n;
    }
    return n;
}

// Text whose line ends fall at uneven places, so that every byte lane
// and every block sees some.
std::string filler(std::size_t size) {
    std::string s;
    // The text begins CR LF, b LF, cc LF, ddd CR LF. It holds only lower-case letters and line
    // ends, so nothing in it stops a scan.
    for (std::size_t i = 0; s.size() < size; ++i)
        s.append(i % 7, static_cast<char>('a' + i % 26)).append(i % 3 ? "\n" : "\r\n");
    s.resize(size);
    return s;
}

// A failed ASSERT leaves only this helper, so the calling loop goes on to its next case.
void expect_all_kernels(std::string_view s, std::size_t from, Stop expected, const std::string& what) {
    const Stop reference = scan::kernels::scan_portable(s, from);
    ASSERT_EQ(reference.at, expected.at) << what;
    ASSERT_EQ(reference.line_ends, expected.line_ends) << what;
    for (const auto& k : scan::kernels::usable_kernels()) {
        const Stop got = k.kernel(s, from);
        ASSERT_EQ(got.at, reference.at) << k.name << ", " << what;
        ASSERT_EQ(got.line_ends, reference.line_ends) << k.name << ", " << what;
    }
}

TEST(ScanKernel, EveryKernelAgreesWithThePortableLoopAtEveryPosition) {
    // Three blocks of 64 bytes and what a block reads beyond itself, then
    // the edge of the buffer, where the vector loop hands over to the tail.
    constexpr std::size_t size = 3 * 64 + 40;
    const std::string near = "Rendering (Multiple GPU)";  // first and last byte of the marker
    struct Feature {
        const char* what;
        std::string bytes;
        bool stops;
    };
    const std::vector<Feature> features = {
        {"lone CR", "x\rx", false},
        {"CR LF", "\r\n", false},
        {"CR CR LF", "\r\r\n", false},
        {"byte above 0x7F", "\xE5", true},
        {"marker", std::string(scan::marker), true},
        {"near-marker", near, false},
        {"marker's first and last byte alone", "R" + std::string(22, 'x') + ")", false},
    };
    for (const Feature& f : features) {
        for (std::size_t pos = 0; pos + f.bytes.size() <= size; ++pos) {
            std::string s = filler(size);
            // This can split or complete a CR LF of the filler, so the expected count has to be
            // taken from the finished text.
            s.replace(pos, f.bytes.size(), f.bytes);
            for (const std::size_t from : {std::size_t{0}, std::size_t{1}, std::size_t{31}, std::size_t{63}}) {
                // A scan that begins behind the feature's first byte could miss it, and pos would
                // no longer be the right stop.
                if (from > pos) continue;
                const std::size_t at = f.stops ? pos : size;
                expect_all_kernels(
                    s, from, {at, line_ends(s, from, at)},
                    std::string(f.what) + " at " + std::to_string(pos) + ", scan from " + std::to_string(from));
            }
        }
    }
}

TEST(ScanKernel, EdgesOfTheBuffer) {
    struct Case {
        const char* what;
        std::string s;
        std::size_t from;
    };
    const std::vector<Case> cases = {
        {"empty", "", 0},
        {"from the end", "abc\n", 4},
        {"CR at the very end stands alone", filler(200) + "\r", 0},
        {"LF right at the start, its CR before the scan", "\r\n" + filler(200), 1},
        {"marker cut off by the end", filler(150) + std::string(scan::marker.substr(0, 23)), 0},
        {"marker ending at the end", filler(150) + std::string(scan::marker), 0},
    };
    for (const Case& c : cases) {
        // None of these texts holds a byte above 0x7F, so the marker alone decides the stop.
        // Finding none means the scan runs to the end.
        const std::size_t found = c.s.find(scan::marker, c.from);
        const std::size_t at = found == std::string::npos ? c.s.size() : found;
        expect_all_kernels(c.s, c.from, {at, line_ends(c.s, c.from, at)}, c.what);
    }
}

// More blocks than a byte lane can count, before and after a stop.
TEST(ScanKernel, LongRunsOfLineEnds) {
    for (const std::string_view eol : {"\n", "\r", "\r\n"}) {
        // With LF alone, 256 blocks put 256 hits on each byte position, which would wrap an 8-bit
        // count to 0 if it were not emptied in time.
        for (const std::size_t blocks : {std::size_t{254}, std::size_t{255}, std::size_t{256}, std::size_t{600}}) {
            std::string s;
            while (s.size() < blocks * 64) s.append(eol);
            const std::size_t stop = s.size();
            s.append("\xE5\n").append(std::string(std::size_t{64} * 300, '\n'));
            expect_all_kernels(s, 0, {stop, line_ends(s, 0, stop)},
                               std::to_string(eol.size()) + "-byte line ends, " + std::to_string(blocks) + " blocks");
            expect_all_kernels(s, stop + 1, {s.size(), line_ends(s, stop + 1, s.size())}, "after the stop");
        }
    }
}

TEST(ScanKernel, PortableLoopIsAlwaysUsableAndFirst) {
    const auto kernels = scan::kernels::usable_kernels();
    // Calling front() or back() on an empty list is undefined, so this check has to end the test.
    ASSERT_FALSE(kernels.empty());
    EXPECT_EQ(kernels.front().kernel, &scan::kernels::scan_portable);
    EXPECT_EQ(kernels.back().kernel, scan::kernels::fastest_kernel());
    std::string names;
    for (const auto& k : kernels) names += std::string(" ") + k.name;
    RecordProperty("kernels", names);
    std::cout << "kernels run:" << names << '\n';
}

}  // namespace
