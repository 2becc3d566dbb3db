/*
 * Prompts for one line of input, tests whether an answer other than a plain "y" still meant yes,
 * and words the notice for such an answer.
 */
#include "runs/ask.h"

#include <optional>
#include <utility>

#include "platform/platform.h"
#include "runs/run_description.h"
#include "scan/result_log.h"
#include "text/unicode_tables.h"
#include "text/utf8.h"

namespace runs {

std::string ask(std::string_view prompt) {
    platform::write_out(prompt);
    auto answer = platform::read_line();
    if (!answer) throw platform::Failure("等待回答时输入已结束：标准输入没有更多的行");
    return std::move(*answer);
}

namespace {

// A letter in lower case, the full-width forms folded to ASCII; 0 for
// anything else.
char32_t folded(char32_t cp) {
    // Each step feeds the next: 'Ｙ' stands 24 past 'Ａ', so it turns into 'Y' here and into 'y' two
    // steps on.
    if (cp >= U'Ａ' && cp <= U'Ｚ') cp = cp - U'Ａ' + U'A';
    if (cp >= U'ａ' && cp <= U'ｚ') cp = cp - U'ａ' + U'a';
    if (cp >= U'A' && cp <= U'Z') cp = cp - U'A' + U'a';
    return cp >= U'a' && cp <= U'z' ? cp : 0;
}

}  // namespace

bool looks_like_yes(std::string_view choice) {
    if (choice == "y") return false;
    std::u32string word;
    for (std::size_t pos = 0; pos < choice.size();) {
        // The loop has no step of its own, so the decoding has to move `pos` on.
        const char32_t cp = text::decode_utf8(choice, pos);
        if (cp == text::invalid_code_point) return false;
        // Blanks are dropped wherever they stand, so "y e s" passes too.
        if (text::is_white_space(cp)) continue;
        const char32_t letter = folded(cp);
        if (letter == 0) return false;
        word += letter;
    }
    // An empty or blank answer leaves `word` empty and is no yes.
    return word == U"y" || word == U"yes";
}

std::string yes_like_note(const std::optional<text::DateTime>& modified) {
    std::string note = "注意：只有小写的 y 才开始循环跑分，这个回答按读取已有日志处理；将读取 ";
    note += scan::result_log;
    note += modified ? "（修改于 " + text::date_time_text(*modified) + "）" : "（这个文件现在不存在）";
    return note;
}

}  // namespace runs
