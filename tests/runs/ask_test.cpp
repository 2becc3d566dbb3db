/*
 * Checks which answers look like a meant yes without being the one that starts the runs, and the
 * exact note such an answer gets, with and without a time for the log.
 */
#include "runs/ask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LooksLikeYes, OnlyAYesThatIsNotTheLowerCaseY) {
    // A plain "y" is false here since it is the real yes. Blanks around a yes, capitals and
    // full-width letters still count; two words or a trailing full stop don't.
    const std::vector<std::pair<std::string, bool>> answers = {
        {"y", false},  {"n", false},     {"", false},     {"Y", true},   {"yes", true},
        {"YES", true}, {"Yes", true},    {" y", true},    {"y ", true},  {"\ty\u3000", true},
        {"ｙ", true},  {"Ｙｅｓ", true}, {"y y", false},  {"ye", false}, {"yess", false},
        {"是", false}, {"y.", false},    {"\xff", false}, {" ", false},  {"no", false},
    };
    for (const auto& [answer, yes_like] : answers) EXPECT_EQ(runs::looks_like_yes(answer), yes_like) << answer;
}

TEST(YesLikeNote, NamesTheLogAndWhenItWasWritten) {
    EXPECT_EQ(
        runs::yes_like_note(text::DateTime{2027, 1, 5, 4, 9, std::nullopt}),
        "注意：只有小写的 y 才开始循环跑分，这个回答按读取已有日志处理；将读取 pyR15.txt（修改于 2027-01-05 04:09）");
    EXPECT_EQ(runs::yes_like_note(std::nullopt),
              "注意：只有小写的 y 才开始循环跑分，这个回答按读取已有日志处理；将读取 pyR15.txt（这个文件现在不存在）");
}

}  // namespace
