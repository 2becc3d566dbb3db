// POSIX only: the reasons of failed calls read in Chinese, whatever the C
// locale; a value the table lacks keeps the C library's wording.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/os_base.h"

namespace {

// The errno that a real call leaves.
int errno_of(int result) { return result < 0 ? errno : 0; }

// As a report words it.
std::string words(int error) { return platform::reason_words({static_cast<unsigned long>(error), false}); }

TEST(Reasons, FailedCallsReadInChinese) {
    struct Case {
        const char* what;
        int error;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"missing file", errno_of(::open("/nonexistent-r15/pyR15.txt", O_RDONLY)), "没有那个文件或目录"},
        {"folder opened for writing", errno_of(::open("/", O_WRONLY)), "是一个目录"},
        {"file used as a folder", errno_of(::open("/dev/null/x", O_RDONLY)), "路径中有一项不是目录"},
        {"name too long", errno_of(::open(std::string(5000, 'a').c_str(), O_RDONLY)), "文件名太长"},
        {"closed descriptor", errno_of(::close(-1)), "文件描述符无效"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(words(c.error), c.reason) << c.what << " (errno " << c.error << ")";
    }
}

TEST(Reasons, UnknownValueKeepsTheLibrarysWording) {
    constexpr int unknown = 0x7ff0;
    EXPECT_EQ(words(unknown), std::strerror(unknown));
}

}  // namespace
