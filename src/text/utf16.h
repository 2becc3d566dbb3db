// UTF-16 that arrives a byte at a time, as answers saved by PowerShell 5.1
// or Notepad's "Unicode" do, turned into UTF-8. Nothing is read ahead: a
// line ends with the byte that completes its line feed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace text {

enum class Utf16Order { little_endian, big_endian };

// The byte order that a UTF-16 byte-order mark at the start of `head` (its
// first two bytes) names; nothing where `head` starts otherwise.
std::optional<Utf16Order> utf16_mark(std::string_view head) noexcept;

class Utf16Reader {
public:
    explicit Utf16Reader(Utf16Order order) noexcept : order_(order) {}
    // Takes the next byte; the character it completes, if any, goes onto
    // `utf8`. A surrogate without its partner becomes U+FFFD.
    void add(char byte, std::string& utf8);
    // At the end of input: a half unit or a lone high surrogate becomes
    // U+FFFD.
    void finish(std::string& utf8);

private:
    void add_unit(char16_t unit, std::string& utf8);

    Utf16Order order_;
    std::optional<unsigned char> first_byte_;  // of a unit not yet whole
    char16_t high_ = 0;                        // a high surrogate waiting for its low one
};

}  // namespace text
