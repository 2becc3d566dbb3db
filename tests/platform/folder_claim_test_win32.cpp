// Windows only: the claim through the log, for a folder that can't be
// claimed itself. Locks on Windows hold between handles, even in one
// process, so a second claim from here meets the first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/os_base.h"

namespace {

namespace fs = std::filesystem;

std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

TEST(LogClaim, KeepsOutASecondClaimButNotTheBenchmarksWrites) {
    const fs::path log = fs::temp_directory_path() / "r15-claim-test-pyR15.txt";
    { std::ofstream(log, std::ios::binary) << "CINEBENCH R15\r\n"; }
    platform::os::Error error;
    ASSERT_EQ(platform::os::claim_file(utf8(log), error), platform::os::Claim::held);
    platform::os::Error second;
    EXPECT_EQ(platform::os::claim_file(utf8(log), second), platform::os::Claim::taken);
    EXPECT_TRUE(second.has_value());
    // The benchmark appends to the log while the claim holds.
    {
        std::ofstream run(log, std::ios::binary | std::ios::app);
        run << "Rendering (Multiple CPU):  1468.79 pts\r\n";
        run.flush();
        EXPECT_TRUE(run.good());
    }
    std::ifstream back(log, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "CINEBENCH R15\r\nRendering (Multiple CPU):  1468.79 pts\r\n");
    back.close();
    std::error_code ignored;
    fs::remove(log, ignored);  // gone once the claim's handle closes with the process
}

TEST(LogClaim, AMissingLogCantBeClaimed) {
    platform::os::Error error;
    EXPECT_EQ(platform::os::claim_file(utf8(fs::temp_directory_path() / "r15-no-such-log.txt"), error),
              platform::os::Claim::failed);
    EXPECT_TRUE(error.has_value());
}

}  // namespace
