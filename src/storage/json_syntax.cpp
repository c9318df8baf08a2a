#include "storage/json_syntax.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>

#include "storage/record_rules.h"

namespace vo {
namespace {

enum class Want { Value, ValueOrClose, Key, KeyOrClose, Colon, CommaOrClose, End };

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_hex(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A character that could begin a value: after another value it means a missing comma.
bool starts_value(char c) {
    return c == '"' || c == '{' || c == '[' || c == '-' || is_digit(c) || c == 't' || c == 'f' ||
           c == 'n';
}

// Whether a number a double cannot hold lies beyond its range (rather than too close to zero,
// which reads as zero): the power of ten of its first significant digit is positive.
bool overflows(std::string_view token) {
    std::size_t i = token.starts_with('-') ? 1 : 0;
    const auto run = [&] {
        const std::size_t from = i;
        while (i < token.size() && is_digit(token[i])) ++i;
        return token.substr(from, i - from);
    };
    const std::string_view whole = run();
    long long first = 0;
    if (const auto nz = whole.find_first_not_of('0'); nz != std::string_view::npos) {
        first = static_cast<long long>(whole.size() - nz) - 1;
    } else {
        if (i >= token.size() || token[i] != '.') return false;  // zero
        ++i;
        const std::string_view fraction = run();
        const auto fnz = fraction.find_first_not_of('0');
        if (fnz == std::string_view::npos) return false;  // zero
        first = -static_cast<long long>(fnz) - 1;
    }
    while (i < token.size() && token[i] != 'e' && token[i] != 'E') ++i;
    long long exponent = 0;
    if (i < token.size()) {
        ++i;
        const bool negative = i < token.size() && token[i] == '-';
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
        for (char c : run()) exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000LL);
        if (negative) exponent = -exponent;
    }
    return first + exponent > 0;
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : t_(text) {}

    std::optional<JsonSyntaxError> run() {
        for (;;) {
            while (i_ < t_.size() && is_blank(t_[i_])) ++i_;
            if (i_ == t_.size()) {
                if (want_ == Want::End) return std::nullopt;
                return error(kCauseTruncated, t_.size());
            }
            if (auto e = step()) return e;
        }
    }

private:
    std::optional<JsonSyntaxError> step() {
        const char c = t_[i_];
        switch (want_) {
            case Want::ValueOrClose:
                if (c == ']') return close(c);
                [[fallthrough]];
            case Want::Value:
                if (c == ']' || c == '}') return error(kCauseExtraComma, last_comma_);
                return value();
            case Want::KeyOrClose:
                if (c == '}') return close(c);
                [[fallthrough]];
            case Want::Key:
                if (c == '}') return error(kCauseExtraComma, last_comma_);
                if (c != '"') return error(c == ']' ? kCauseUnexpected : kCauseUnquotedName, i_);
                if (auto e = string()) return e;
                want_ = Want::Colon;
                return std::nullopt;
            case Want::Colon:
                if (c != ':') return error(kCauseMissingColon, i_);
                ++i_;
                want_ = Want::Value;
                return std::nullopt;
            case Want::CommaOrClose:
                if (c == ',') {
                    last_comma_ = i_++;
                    want_ = open_.back() == '[' ? Want::Value : Want::Key;
                    return std::nullopt;
                }
                if (c == ']' || c == '}') return close(c);
                return error(starts_value(c) ? kCauseMissingComma : kCauseUnexpected, i_);
            case Want::End:
                return error(kCauseTrailing, i_);
        }
        return std::nullopt;
    }

    std::optional<JsonSyntaxError> value() {
        const char c = t_[i_];
        if (c == '[' || c == '{') {
            open_ += c;
            ++i_;
            want_ = c == '[' ? Want::ValueOrClose : Want::KeyOrClose;
            return std::nullopt;
        }
        std::optional<JsonSyntaxError> e;
        if (c == '"')
            e = string();
        else if (c == '-' || is_digit(c) || c == 'N' || c == 'I')
            e = number();
        else
            e = word();
        if (e) return e;
        after_value();
        return std::nullopt;
    }

    std::optional<JsonSyntaxError> close(char c) {
        if (open_.empty() || (open_.back() == '[') != (c == ']'))
            return error(kCauseUnexpected, i_);
        open_.pop_back();
        ++i_;
        after_value();
        return std::nullopt;
    }

    void after_value() { want_ = open_.empty() ? Want::End : Want::CommaOrClose; }

    std::optional<JsonSyntaxError> word() {
        for (std::string_view w : {"true", "false", "null"}) {
            if (t_.substr(i_, w.size()) == w) {
                i_ += w.size();
                return std::nullopt;
            }
        }
        return error(kCauseUnexpected, i_);
    }

    // NaN and Infinity are numbers JSON does not have.
    std::optional<JsonSyntaxError> number() {
        const std::size_t start = i_;
        if (t_[i_] == '-') ++i_;
        const auto digits = [this] {
            const std::size_t from = i_;
            while (i_ < t_.size() && is_digit(t_[i_])) ++i_;
            return i_ - from;
        };
        const std::size_t int_start = i_;
        const std::size_t n = digits();
        if (n == 0 || (n > 1 && t_[int_start] == '0')) return error(kCauseBadNumber, start);
        if (i_ < t_.size() && t_[i_] == '.') {
            ++i_;
            if (digits() == 0) return error(kCauseBadNumber, start);
        }
        if (i_ < t_.size() && (t_[i_] == 'e' || t_[i_] == 'E')) {
            ++i_;
            if (i_ < t_.size() && (t_[i_] == '+' || t_[i_] == '-')) ++i_;
            if (digits() == 0) return error(kCauseBadNumber, start);
        }
        // Well formed, but out of a double's range (1e400).
        const std::string_view token = t_.substr(start, i_ - start);
        double value = 0;
        const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
        if (ec == std::errc::result_out_of_range && overflows(token))
            return error(kCauseBadNumber, start);
        return std::nullopt;
    }

    std::optional<JsonSyntaxError> string() {
        ++i_;  // the opening quote
        while (i_ < t_.size()) {
            const auto c = static_cast<unsigned char>(t_[i_]);
            if (c == '"') {
                ++i_;
                return std::nullopt;
            }
            if (c < 0x20) return error(kCauseBadString, i_);
            if (c != '\\') {
                ++i_;
                continue;
            }
            const std::size_t escape = i_;
            if (i_ + 1 >= t_.size()) break;
            const char kind = t_[i_ + 1];
            if (kind != 'u') {
                if (std::string_view("\"\\/bfnrt").find(kind) == std::string_view::npos)
                    return error(kCauseBadString, escape);
                i_ += 2;
                continue;
            }
            const auto unit = read_unit(i_);
            if (!unit) return error(kCauseBadString, escape);
            i_ += 6;
            if (*unit >= 0xDC00 && *unit <= 0xDFFF) return error(kCauseBadString, escape);
            if (*unit >= 0xD800 && *unit <= 0xDBFF) {
                const auto low = read_unit(i_);
                if (!low || *low < 0xDC00 || *low > 0xDFFF) return error(kCauseBadString, escape);
                i_ += 6;
            }
        }
        return error(kCauseTruncated, t_.size());
    }

    // The code unit of a "\uXXXX" escape at `at`.
    std::optional<unsigned> read_unit(std::size_t at) const {
        if (at + 6 > t_.size() || t_[at] != '\\' || t_[at + 1] != 'u') return std::nullopt;
        unsigned v = 0;
        for (std::size_t k = at + 2; k < at + 6; ++k) {
            const char h = t_[k];
            if (!is_hex(h)) return std::nullopt;
            v = v * 16 + static_cast<unsigned>(is_digit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
        }
        return v;
    }

    static std::optional<JsonSyntaxError> error(std::string_view cause, std::size_t offset) {
        return JsonSyntaxError{cause, offset};
    }

    std::string_view t_;
    std::size_t i_ = 0;
    std::size_t last_comma_ = 0;
    std::string open_;  // the lists and objects open, innermost last
    Want want_ = Want::Value;
};

}  // namespace

std::optional<JsonSyntaxError> find_json_syntax_error(std::string_view text) {
    return Scanner(text).run();
}

}  // namespace vo
