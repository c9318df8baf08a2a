#include "storage/json_writer.h"

#include "model/wide_integer.h"

#include <charconv>

#include "model/number_text.h"
#include "model/utf8.h"

namespace vo {
namespace {

bool needs_escape(unsigned char c, bool ensure_ascii) {
    return c < 0x20 || c == '"' || c == '\\' || (ensure_ascii && c >= 0x7F) || c >= 0x80;
}

// Decodes one code point at p (valid or not); invalid bytes become U+FFFD, one byte each.
char32_t decode(const unsigned char*& p, const unsigned char* end) {
    const unsigned char c = *p;
    std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (len > 1 && static_cast<std::size_t>(end - p) >= len) {
        if (auto cp = single_code_point(std::string_view(reinterpret_cast<const char*>(p), len))) {
            p += len;
            return *cp;
        }
    }
    ++p;
    return c < 0x80 ? c : 0xFFFD;
}

}  // namespace

void JsonWriter::newline_indent(int level) {
    out_ += '\n';
    out_.append(static_cast<std::size_t>(level) * 2, ' ');
}

void JsonWriter::escaped_code_unit(unsigned unit) {
    char buf[7] = {'\\', 'u', 0, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) buf[5 - i] = "0123456789abcdef"[(unit >> (i * 4)) & 0xF];
    out_.append(buf, 6);
}

void JsonWriter::string(std::string_view text) {
    out_ += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p < end) {
        const auto* run = p;
        while (p < end && !needs_escape(*p, ensure_ascii_)) ++p;
        out_.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
        if (p == end) break;
        const unsigned char c = *p;
        switch (c) {
            case '"':
                out_.append("\\\"");
                ++p;
                continue;
            case '\\':
                out_.append("\\\\");
                ++p;
                continue;
            case '\n':
                out_.append("\\n");
                ++p;
                continue;
            case '\r':
                out_.append("\\r");
                ++p;
                continue;
            case '\t':
                out_.append("\\t");
                ++p;
                continue;
            case '\b':
                out_.append("\\b");
                ++p;
                continue;
            case '\f':
                out_.append("\\f");
                ++p;
                continue;
            default:
                break;
        }
        if (c < 0x80) {  // other control characters, and DEL when escaping
            escaped_code_unit(c);
            ++p;
            continue;
        }
        const auto* start = p;
        const char32_t cp = decode(p, end);
        if (!ensure_ascii_) {
            if (cp != 0xFFFD || static_cast<std::size_t>(p - start) == 3)
                out_.append(reinterpret_cast<const char*>(start),
                            static_cast<std::size_t>(p - start));
            else
                out_.append("\xEF\xBF\xBD");
        } else if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            escaped_code_unit(0xD800 + static_cast<unsigned>(v >> 10));
            escaped_code_unit(0xDC00 + static_cast<unsigned>(v & 0x3FF));
        } else {
            escaped_code_unit(static_cast<unsigned>(cp));
        }
    }
    out_ += '"';
}

void JsonWriter::integer(std::int64_t value) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out_.append(buf, static_cast<std::size_t>(res.ptr - buf));
}

void JsonWriter::real(double value) {
    out_.append(format_real(value));
}

void JsonWriter::indented(const Json& value, int level) {
    switch (value.type()) {
        case Json::value_t::object: {
            if (value.empty()) {
                out_.append("{}");
                return;
            }
            out_ += '{';
            bool first = true;
            for (const auto& [key, member] : value.items()) {
                if (!first) out_ += ',';
                first = false;
                newline_indent(level + 1);
                string(key);
                out_.append(": ");
                indented(member, level + 1);
            }
            newline_indent(level);
            out_ += '}';
            return;
        }
        case Json::value_t::array: {
            if (value.empty()) {
                out_.append("[]");
                return;
            }
            out_ += '[';
            bool first = true;
            for (const Json& element : value) {
                if (!first) out_ += ',';
                first = false;
                newline_indent(level + 1);
                indented(element, level + 1);
            }
            newline_indent(level);
            out_ += ']';
            return;
        }
        default:
            one_line(value);
    }
}

void JsonWriter::one_line(const Json& value) {
    switch (value.type()) {
        case Json::value_t::object: {
            out_ += '{';
            bool first = true;
            for (const auto& [key, member] : value.items()) {
                if (!first) out_.append(", ");
                first = false;
                string(key);
                out_.append(": ");
                one_line(member);
            }
            out_ += '}';
            return;
        }
        case Json::value_t::array: {
            out_ += '[';
            bool first = true;
            for (const Json& element : value) {
                if (!first) out_.append(", ");
                first = false;
                one_line(element);
            }
            out_ += ']';
            return;
        }
        case Json::value_t::string:
            string(value.get_ref<const std::string&>());
            return;
        case Json::value_t::boolean:
            boolean(value.get<bool>());
            return;
        case Json::value_t::number_integer:
            integer(value.get<std::int64_t>());
            return;
        case Json::value_t::number_unsigned: {
            char buf[24];
            const auto res = std::to_chars(buf, buf + sizeof buf, value.get<std::uint64_t>());
            out_.append(buf, static_cast<std::size_t>(res.ptr - buf));
            return;
        }
        case Json::value_t::number_float:
            real(value.get<double>());
            return;
        case Json::value_t::binary:
            if (auto digits = wide_integer_digits(value)) {
                out_.append(*digits);
                return;
            }
            out_.append("null");
            return;
        case Json::value_t::null:
        case Json::value_t::discarded:
            out_.append("null");
            return;
    }
}

}  // namespace vo
