#include <gtest/gtest.h>

#include <vector>

#include "platform/console_progress.h"

namespace {

struct ConsoleCase {
    bool sole, input, output, visible;
    bool closes_with_us;
};

TEST(ConsoleFacts, OnlyAVisibleConsoleOfOurOwnClosesWithUs) {
    const std::vector<ConsoleCase> cases = {
        {true, true, true, true, true},       // double-clicked
        {false, true, true, true, false},     // started from a console or a script
        {true, false, true, true, false},     // input redirected
        {true, true, false, true, false},     // output redirected
        {true, true, true, false, false},     // a window nobody sees: nobody would press a key
        {false, false, false, false, false},  // no console at all (Linux, a pipe)
    };
    for (const ConsoleCase& c : cases) {
        EXPECT_EQ(platform::closes_with_us(platform::ConsoleFacts{c.sole, c.input, c.output, c.visible}),
                  c.closes_with_us)
            << c.sole << c.input << c.output << c.visible;
    }
}

}  // namespace
