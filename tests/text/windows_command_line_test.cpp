/*
 * Checks the command line built from a program and its arguments in two ways: against the exact
 * expected text, and by splitting it again with a model of the Windows rules, which must give back
 * the same words. The first check also catches needless quoting, which the second would let pass.
 */
#include "text/windows_command_line.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace {

// How the C runtime and CommandLineToArgvW split a command line: the first
// word up to the next quote, then arguments with backslash-quote escapes.
std::vector<std::string> split_like_the_runtime(std::string_view line) {
    std::vector<std::string> argv;
    std::size_t i = 0;
    const std::size_t n = line.size();
    if (n > 0 && line[0] == '"') {
        // Backslashes have no special meaning in the first word, so "C:\a\" ends at its second
        // quote and keeps the final backslash.
        const std::size_t close = line.find('"', 1);
        argv.emplace_back(line.substr(1, close - 1));
        i = close == std::string_view::npos ? n : close + 1;
    } else {
        while (i < n && line[i] != ' ' && line[i] != '\t') ++i;
        argv.emplace_back(line.substr(0, i));
    }
    while (true) {
        while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i == n) break;
        std::string arg;
        bool quoted = false;
        while (i < n && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            if (line[i] == '\\') {
                std::size_t backslashes = 0;
                while (i < n && line[i] == '\\') ++backslashes, ++i;
                const bool before_quote = i < n && line[i] == '"';
                // Backslashes count as escapes only in front of a quote. Five of them and a quote
                // give two backslashes and a literal quote; four and a quote give two backslashes,
                // and the quote is left for the next pass to open or close quoting.
                arg.append(before_quote ? backslashes / 2 : backslashes, '\\');
                if (before_quote && backslashes % 2 == 1) arg.push_back(line[i++]);
            } else if (line[i] == '"') {
                // Inside quotes a doubled quote stands for one literal quote, and quoting goes on.
                if (quoted && i + 1 < n && line[i + 1] == '"') {
                    arg.push_back('"');
                    ++i;
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                arg.push_back(line[i++]);
            }
        }
        // Pushed even when empty, so that "" counts as an argument.
        argv.push_back(arg);
    }
    return argv;
}

struct LineCase {
    std::string program;
    std::vector<std::string> args;
    std::string expected;
};

TEST(WindowsCommandLine, QuotesOnlyWhatTheRuntimeWouldSplit) {
    const std::vector<LineCase> cases = {
        {R"(C:\R15\CINEBENCH Windows 64 Bit.exe)", {"-cb_cpux"}, R"("C:\R15\CINEBENCH Windows 64 Bit.exe" -cb_cpux)"},
        {R"(D:\跑分 & ^ %PATH% (1);\CINEBENCH Windows 64 Bit.exe)",
         {"-cb_cpux"},
         R"("D:\跑分 & ^ %PATH% (1);\CINEBENCH Windows 64 Bit.exe" -cb_cpux)"},
        {R"(C:\a\)", {}, R"("C:\a\")"},
        {"p", {""}, R"("p" "")"},
        {"p", {"a b", "\tx"}, "\"p\" \"a b\" \"\tx\""},
        {"p", {R"(say "hi")"}, R"("p" "say \"hi\"")"},
        {"p", {R"(q"x)"}, R"("p" "q\"x")"},
        {"p", {R"(C:\my dir\)"}, R"("p" "C:\my dir\\")"},
        {"p", {R"(a\\"b)"}, R"("p" "a\\\\\"b")"},
        {"p", {R"(\\server\share\x)", R"(a\b)", R"(end\)"}, R"("p" \\server\share\x a\b end\)"},
        {"p", {"&^%();|<>!", "%PATH%"}, R"("p" &^%();|<>! %PATH%)"},
        {"p", {"中文 参数", "跑分"}, R"("p" "中文 参数" 跑分)"},
    };
    for (const auto& c : cases) {
        const std::string line = text::windows_command_line(c.program, c.args);
        EXPECT_EQ(line, c.expected);
        // The program is the first word of the split, so it belongs in the expected list too.
        std::vector<std::string> argv{c.program};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(split_like_the_runtime(line), argv) << line;
    }
}

}  // namespace
