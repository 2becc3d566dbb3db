#include "failure_pause.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct PauseCase {
    bool sole, input, output, visible, failed;
    bool pause;
};

TEST(FailurePause, OnlyAFailureInAVisibleConsoleOfItsOwnWaits) {
    const std::vector<PauseCase> cases = {
        {true, true, true, true, true, true},       // double-clicked, then failed
        {true, true, true, true, false, false},     // success never waits
        {false, true, true, true, true, false},     // started from a console or a script
        {true, false, true, true, true, false},     // input redirected
        {true, true, false, true, true, false},     // output redirected
        {true, true, true, false, true, false},     // a window nobody sees: nobody would press a key
        {false, false, false, false, true, false},  // no console at all (Linux, a pipe)
    };
    for (const PauseCase& c : cases) {
        EXPECT_EQ(r15::pause_after(platform::ConsoleFacts{c.sole, c.input, c.output, c.visible}, c.failed), c.pause)
            << c.sole << c.input << c.output << c.visible << c.failed;
    }
}

}  // namespace
