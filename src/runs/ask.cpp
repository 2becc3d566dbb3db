/*
 * Writes the prompt, then takes one line of input and returns it unparsed; ended input throws
 * instead.
 */
#include "runs/ask.h"

#include <optional>
#include <utility>

#include "platform/platform.h"

namespace runs {

std::string ask(std::string_view prompt) {
    platform::write_out(prompt);
    auto answer = platform::read_line();
    if (!answer) throw platform::Failure("等待回答时输入已结束：标准输入没有更多的行");
    return std::move(*answer);
}

}  // namespace runs
