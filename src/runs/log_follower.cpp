#include "runs/log_follower.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace runs {

LogFollower::LogFollower() : clocks_(platform::decode_default_text) {}

void LogFollower::read_added(const std::string& log_path) {
    platform::InputFile log(log_path);
    const std::uint64_t size = log.size_at_opening();
    // Shorter than before: not the log these runs wrote.
    if (size < offset_) return clocks_.lose_track();
    std::string block(std::size_t{64} << 10, '\0');
    for (; offset_ < size;) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size - offset_));
        log.read_at(offset_, std::span(block.data(), count));
        clocks_.add(std::string_view(block.data(), count));
        offset_ += count;
    }
    log.close();
}

void LogFollower::run_starting(const std::string& log_path, bool emptying) noexcept {
    // The first run's log starts empty: what it held was no run's of ours.
    if (emptying) return;
    try {
        read_added(log_path);
        clocks_.between_runs();
    } catch (const std::exception&) {
        clocks_.lose_track();
    }
}

void LogFollower::run_ended(const std::string& log_path, const ScoreClock& clock) noexcept {
    try {
        read_added(log_path);
        clocks_.run_ended(clock);
    } catch (const std::exception&) {
        // The scores are read from the log at the end all the same; only
        // their clocks are lost.
        clocks_.lose_track();
        clocks_.run_ended(clock);
    }
}

}  // namespace runs
