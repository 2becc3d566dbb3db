#include "failure_pause.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct PauseCase {
    bool sole, input, output, failed;
    bool pause;
};

TEST(FailurePause, OnlyAFailureInAConsoleOfItsOwnWaits) {
    const std::vector<PauseCase> cases = {
        {true, true, true, true, true},      // double-clicked, then failed
        {true, true, true, false, false},    // success never waits
        {false, true, true, true, false},    // started from a console or a script
        {true, false, true, true, false},    // input redirected
        {true, true, false, true, false},    // output redirected
        {false, false, false, true, false},  // no console at all (Linux, a pipe)
    };
    for (const PauseCase& c : cases) {
        EXPECT_EQ(r15::pause_after(platform::ConsoleFacts{c.sole, c.input, c.output}, c.failed), c.pause)
            << c.sole << c.input << c.output << c.failed;
    }
}

}  // namespace
