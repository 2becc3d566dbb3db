// Writing the page's data object: an object's members and a list's items,
// a comma between each two.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "page/page_data.h"

namespace page {

// Appends a JSON object's members, a comma between each two.
class Members {
public:
    explicit Members(std::string& out) : out_(out) { out_ += '{'; }
    Members(const Members&) = delete;
    Members& operator=(const Members&) = delete;
    ~Members() { out_ += '}'; }

    std::string& key(std::string_view name) {
        if (!first_) out_ += ',';
        first_ = false;
        append_json_string(out_, name);
        out_ += ':';
        return out_;
    }
    void number(std::string_view name, double v) { append_json_number(key(name), v); }
    void number(std::string_view name, const std::optional<double>& v) {
        if (v) {
            number(name, *v);
        } else {
            key(name) += "null";
        }
    }
    void count(std::string_view name, std::size_t n) { key(name) += std::to_string(n); }
    void text(std::string_view name, std::string_view s) { append_json_string(key(name), s); }
    void flag(std::string_view name, bool b) { key(name) += b ? "true" : "false"; }

private:
    std::string& out_;
    bool first_ = true;
};

template <typename Each>
void append_list(std::string& out, std::size_t size, Each each) {
    out += '[';
    for (std::size_t i = 0; i < size; ++i) {
        if (i > 0) out += ',';
        each(i);
    }
    out += ']';
}

}  // namespace page
