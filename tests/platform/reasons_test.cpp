// The system's texts leave inserts ("%1") for what a call was about: a
// report fills every one of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/internal.h"

namespace {

TEST(Reasons, InsertsFilledWithTheSubject) {
    struct Case {
        const char* text;
        const char* filled;
    };
    const std::vector<Case> cases = {
        {"%1 的 EXE 格式无效。", "它 的 EXE 格式无效。"},
        {"%1 不是有效的 Win32 应用程序。", "它 不是有效的 Win32 应用程序。"},
        {"无法在 %1 与 %2!s! 之间复制", "无法在 它 与 它 之间复制"},
        {"磁盘已用 100%，%", "磁盘已用 100%，%"},
        {"%12 项", "它 项"},
        {"没有插入项", "没有插入项"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::filled_inserts(c.text, "它"), c.filled) << c.text;
}

}  // namespace
