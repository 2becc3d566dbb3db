#include "page/pixel_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace page {
namespace {

// Beyond this, tenths no longer fit the fast path's margin of error; no
// coordinate of the chart comes near it.
constexpr double fast_limit = 1e9;

// The exact decimal rounding, read back from to_chars's own text.
std::int64_t tenths_by_text(double v) {
    std::array<char, 400> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::fixed, 1);
    if (ec != std::errc()) return 0;
    std::int64_t whole = 0;
    const char* p = buffer.data();
    const bool negative = *p == '-';
    if (negative) ++p;
    std::from_chars(p, end, whole);
    const std::int64_t t = whole * 10 + (end[-1] - '0');
    return negative ? -t : t;
}

}  // namespace

std::int64_t pixel_tenths(double v) {
    if (!std::isfinite(v)) return 0;
    if (std::fabs(v) >= fast_limit) return tenths_by_text(v);
    // v * 10 is off the exact product by at most half a unit in its last
    // place, far below 1e-6 here, so it rounds the same way unless it lies
    // about halfway between two tenths: those go the exact way.
    const double p = v * 10;
    const double r = std::nearbyint(p);
    if (std::fabs(std::fabs(p - r) - 0.5) < 1e-6) return tenths_by_text(v);
    return static_cast<std::int64_t>(r);
}

void append_tenths(std::string& out, std::int64_t tenths) {
    std::array<char, 24> digits{};
    char* p = digits.data();
    if (tenths < 0) *p++ = '-';
    const auto bits = static_cast<std::uint64_t>(tenths);
    const std::uint64_t magnitude = tenths < 0 ? 0 - bits : bits;
    p = std::to_chars(p, digits.data() + digits.size(), magnitude / 10).ptr;
    if (const auto tenth = static_cast<char>(magnitude % 10); tenth != 0) {
        *p++ = '.';
        *p++ = static_cast<char>('0' + tenth);
    }
    out.append(digits.data(), p);
}

}  // namespace page
