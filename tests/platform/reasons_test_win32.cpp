// Windows only: a system text with an insert reads filled, as the opener's
// failure does under Wine ("%1 的 EXE 格式无效").
#include <gtest/gtest.h>

#include <string>

#include "platform/internal.h"

namespace {

TEST(Reasons, BadExeFormatReadsWithoutAnInsert) {
    constexpr unsigned long bad_exe_format = 193;  // ERROR_BAD_EXE_FORMAT
    const std::string words = platform::reason_words({bad_exe_format, false}, "用来打开网页的程序");
    EXPECT_EQ(words.find('%'), std::string::npos) << words;
    EXPECT_NE(words.find("用来打开网页的程序"), std::string::npos) << words;
}

}  // namespace
