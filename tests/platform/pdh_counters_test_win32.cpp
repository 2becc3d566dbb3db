// Windows only: the PDH machinery that the clock reads through, held to a
// counter that every Windows and Wine offer, and the clock itself, which
// is either unknown or a clock a processor can run at.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "platform/internal.h"
#include "platform/win32/os.h"

namespace {

TEST(PdhCounters, ReadsARateCounterByItsEnglishPath) {
    platform::os::PdhCounters counters({L"\\Processor(_Total)\\% Processor Time"});
    ASSERT_TRUE(counters.ok());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto values = counters.collect();
    ASSERT_TRUE(values.has_value());
    ASSERT_EQ(values->size(), 1U);
    EXPECT_GE((*values)[0], 0.0);
    EXPECT_LE((*values)[0], 100.0);
}

TEST(PdhCounters, AQueryWithAMissingCounterHasNone) {
    platform::os::PdhCounters counters(
        {L"\\Processor(_Total)\\% Processor Time", L"\\No Such Object(_Total)\\Nothing"});
    EXPECT_FALSE(counters.ok());
    EXPECT_FALSE(counters.collect().has_value());
}

TEST(ClockSource, GivesNoneOrAPlausibleClock) {
    platform::os::ClockSource source;
    (void)source.read_mhz();  // a rate counter's first reading needs the one before
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::optional<double> mhz = source.read_mhz();
    if (mhz) {
        EXPECT_GT(*mhz, 100.0);
        EXPECT_LT(*mhz, 20000.0);
    }
    std::printf("clock: %s\n", mhz ? std::to_string(*mhz).c_str() : "unknown");
}

}  // namespace
