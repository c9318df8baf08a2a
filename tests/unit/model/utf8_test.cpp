#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "model/utf8.h"

namespace vo {
namespace {

using namespace std::string_view_literals;

struct Case {
    std::string_view text;
    std::optional<char32_t> code_point;  // nothing: not exactly one well-formed character
    bool valid;
};

TEST(Utf8, OneCharacterDecodesAndAnythingElseDoesNot) {
    const Case cases[] = {
        {"a", U'a', true},
        {"\0"sv, U'\0', true},
        {"ç", U'ç', true},
        {"€", U'€', true},
        {"𝄞", U'\U0001D11E', true},
        {"\xEF\xBF\xBF", U'\uFFFF', true},
        {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', true},
        {"", std::nullopt, true},
        {"ab", std::nullopt, true},
        {"ç!", std::nullopt, true},
        {"\xC3", std::nullopt, false},              // cut short
        {"\x80", std::nullopt, false},              // a lone continuation byte
        {"\xC0\x80", std::nullopt, false},          // overlong
        {"\xE0\x80\x80", std::nullopt, false},      // overlong
        {"\xF0\x8F\xBF\xBF", std::nullopt, false},  // overlong
        {"\xED\xA0\x80", std::nullopt, false},      // a surrogate
        {"\xF4\x90\x80\x80", std::nullopt, false},  // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", std::nullopt, false},
        {"\xC3\x28", std::nullopt, false},  // a continuation byte missing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(single_code_point(c.text), c.code_point) << c.text;
        EXPECT_EQ(is_valid_utf8(c.text), c.valid) << c.text;
        // Every character encodes back to the text it came from.
        if (c.code_point) {
            EXPECT_EQ(utf8_of(*c.code_point), c.text) << c.text;
        }
    }
    EXPECT_EQ(utf8_of(static_cast<char32_t>(0xD800)), "");
    EXPECT_EQ(utf8_of(static_cast<char32_t>(0x110000)), "");
}

}  // namespace
}  // namespace vo
