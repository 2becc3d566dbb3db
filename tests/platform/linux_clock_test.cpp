// Linux only: the clock read from fixture trees laid out as sysfs and
// procfs lay out theirs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/os.h"

namespace {

namespace fs = std::filesystem;

using Files = std::vector<std::pair<std::string, std::string>>;  // path under the root, content

// Paths have no leading slash: joined to the root with fs::path's operator /, an absolute path
// would replace the root and point at the machine's real files.
std::string cur_freq(int cpu) {
    return "sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/cpufreq/scaling_cur_freq";
}
const std::string online = "sys/devices/system/cpu/online";
const std::string cpuinfo = "proc/cpuinfo";

// One fixture tree and the clock expected from it; an empty mhz means that no clock can be told.
struct TreeCase {
    const char* what;
    Files files;
    std::optional<double> mhz;
};

// Clears the root first, so no file of the case before can answer for one that this case leaves
// out. Each stream is a temporary that closes at the end of its statement, so the content is on
// file before the clock is read.
void lay_out(const fs::path& root, const Files& files) {
    fs::remove_all(root);
    fs::create_directories(root);
    for (const auto& [path, content] : files) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path, std::ios::binary) << content;
    }
}

TEST(LinuxClock, ReadsCpufreqOverTheOnlineProcessorsElseCpuinfo) {
    // The mean is (2000 + 3000.5) / 2 = 2500.25, which a double holds exactly, so the table can
    // compare without a tolerance. It differs from every cpufreq result here, which shows the
    // source that was used.
    const std::string two_cpus = "processor\t: 0\ncpu MHz\t\t: 2000.000\n\nprocessor\t: 1\ncpu MHz\t\t: 3000.500\n";
    // The cpufreq files count in kHz: 4200000 and 3800000 give 4200 and 3800 MHz, mean 4000. In
    // the offline case processors 0, 2 and 3 give 3000; counting processor 1 as well would give
    // 2450.
    const std::vector<TreeCase> cases = {
        {"cpufreq: the mean over the processors",
         {{online, "0-1\n"}, {cur_freq(0), "4200000\n"}, {cur_freq(1), "3800000\n"}},
         4000},
        {"cpufreq wins over cpuinfo", {{online, "0\n"}, {cur_freq(0), "4500000\n"}, {cpuinfo, two_cpus}}, 4500},
        {"offline processors are left out, whatever their files say",
         {{online, "0,2-3\n"},
          {cur_freq(0), "4000000\n"},
          {cur_freq(1), "800000\n"},
          {cur_freq(2), "3000000\n"},
          {cur_freq(3), "2000000\n"}},
         3000},
        {"a processor without cpufreq is left out", {{online, "0-1\n"}, {cur_freq(1), "3600000\n"}}, 3600},
        {"garbage values are left out",
         {{online, "0-3\n"},
          {cur_freq(0), "fast\n"},
          {cur_freq(1), "-5\n"},
          {cur_freq(2), "0\n"},
          {cur_freq(3), "2400000\n"}},
         2400},
        {"no cpufreq at all: cpuinfo's mean", {{online, "0-1\n"}, {cpuinfo, two_cpus}}, 2500.25},
        {"only garbage in cpufreq: cpuinfo", {{online, "0\n"}, {cur_freq(0), "12ab\n"}, {cpuinfo, two_cpus}}, 2500.25},
        {"an online list that is garbage: cpuinfo",
         {{online, "3-1\n"}, {cur_freq(1), "4000000\n"}, {cpuinfo, two_cpus}},
         2500.25},
        {"an online list past any machine: cpuinfo",
         {{online, "0-4000000000\n"}, {cur_freq(0), "4000000\n"}, {cpuinfo, two_cpus}},
         2500.25},
        {"cpuinfo's garbage lines are left out",
         {{cpuinfo,
           "cpu MHz : fast\ncpu MHz\t: 1800.0\ncpu MHz\t: -3\ncpu MHz\t: nan\ncpu MHzz : 9\ncpu MHz\t: 2200\n"}},
         2000},
        {"cpuinfo without clocks (as on ARM)", {{cpuinfo, "processor\t: 0\nBogoMIPS\t: 50.00\n"}}, std::nullopt},
        {"neither", {}, std::nullopt},
    };
    // The process id keeps two runs of the tests at the same time out of each other's tree.
    const fs::path root = fs::temp_directory_path() / ("r15-clock-" + std::to_string(::getpid()));
    for (const TreeCase& c : cases) {
        lay_out(root, c.files);
        // Compares optionals, so an expected std::nullopt is met just by a result without a value,
        // not by a clock of 0.
        EXPECT_EQ(platform::os::clock_mhz_under(root.string()), c.mhz) << c.what;
    }
    fs::remove_all(root);
}

}  // namespace
