// Just enough JSON for the tests' shared tables: objects, arrays, numbers,
// strings without escapes other than \" and \\, true, false and null.
#pragma once

#include <charconv>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mini_json {

// Declared ahead because the containers below name Value while Value itself holds them.
struct Value;
using Array = std::vector<Value>;
using Object = std::map<std::string, Value, std::less<>>;

// One JSON value of any kind. The accessors throw std::bad_variant_access when the value is of
// another kind, so a malformed table stops a test instead of yielding defaults.
struct Value {
    // Containers sit behind pointers because Value is still incomplete here; copies of a Value
    // therefore share one array or object. With nullptr_t first, a default Value is null.
    std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<Array>, std::shared_ptr<Object>> v;

    double number() const { return std::get<double>(v); }
    const std::string& string() const { return std::get<std::string>(v); }
    const Array& array() const { return *std::get<std::shared_ptr<Array>>(v); }
    const Object& object() const { return *std::get<std::shared_ptr<Object>>(v); }
    bool has(std::string_view key) const { return object().find(key) != object().end(); }
    // Throws on a missing key and names it, so optional fields need has() first. The transparent
    // std::less<> lets a string_view be looked up without building a string.
    const Value& operator[](std::string_view key) const {
        const auto it = object().find(key);
        if (it == object().end()) throw std::runtime_error("no key " + std::string(key));
        return it->second;
    }
    std::vector<double> numbers() const {
        std::vector<double> out;
        for (const Value& e : array()) out.push_back(e.number());
        return out;
    }
};

// Recursive descent over a borrowed text, which must outlive the parser but not the result, as
// strings are copied out. All methods share the cursor i_ and leave it just behind what they read.
class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    Value parse() {
        Value v = value();
        space();
        if (i_ != s_.size()) fail("trailing text");
        return v;
    }

private:
    [[noreturn]] void fail(const char* what) const {
        throw std::runtime_error(std::string(what) + " at " + std::to_string(i_));
    }
    void space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
    }
    // Skips white space before looking, and keeps that skip even when the character does not
    // match.
    bool eat(char c) {
        space();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!eat(c)) fail("unexpected character");
    }
    std::string text() {
        expect('"');
        std::string out;
        while (i_ < s_.size() && s_[i_] != '"') {
            if (s_[i_] == '\\') ++i_;
            if (i_ < s_.size()) out += s_[i_++];
        }
        expect('"');
        return out;
    }
    Value value() {
        space();
        if (i_ >= s_.size()) fail("end of text");
        const char c = s_[i_];
        if (c == '{') {
            ++i_;
            auto o = std::make_shared<Object>();
            if (!eat('}')) {
                do {
                    // A key is required after each comma, so a trailing comma fails. When a key
                    // occurs twice, the later value replaces the earlier one.
                    std::string key = text();
                    expect(':');
                    (*o)[key] = value();
                } while (eat(','));
                expect('}');
            }
            return {o};
        }
        if (c == '[') {
            ++i_;
            auto a = std::make_shared<Array>();
            if (!eat(']')) {
                do a->push_back(value());
                while (eat(','));
                expect(']');
            }
            return {a};
        }
        if (c == '"') return {text()};
        for (const auto& [word, v] :
             {std::pair<std::string_view, Value>{"true", {true}}, {"false", {false}}, {"null", {nullptr}}}) {
            // Compares only the word's own length; letters left behind it make the caller or the
            // end check fail.
            if (s_.substr(i_, word.size()) == word) {
                i_ += word.size();
                return v;
            }
        }
        double d = 0;
        // from_chars ignores the locale and stops at the first character that does not belong to
        // the number, where reading resumes. A number too large for a double also sets ec and
        // fails.
        const auto [end, ec] = std::from_chars(s_.data() + i_, s_.data() + s_.size(), d);
        if (ec != std::errc()) fail("not a value");
        i_ = static_cast<std::size_t>(end - s_.data());
        return {d};
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

inline Value parse(std::string_view text) { return Parser(text).parse(); }

}  // namespace mini_json
