#include "model/wide_integer.h"

#include <algorithm>
#include <cstdint>

namespace vo {
namespace {

constexpr std::uint8_t kSubtype = 0x49;

}  // namespace

bool is_integer_literal(std::string_view token) noexcept {
    if (token.starts_with('-')) token.remove_prefix(1);
    // JSON has no leading zeros: "0" alone, or a digit 1-9 first.
    if (token.empty() || (token[0] == '0' && token.size() > 1)) return false;
    return std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Json wide_integer(std::string_view digits) {
    return Json::binary(Json::binary_t::container_type(digits.begin(), digits.end()), kSubtype);
}

std::optional<std::string> wide_integer_digits(const Json& value) {
    if (!value.is_binary()) return std::nullopt;
    const auto& bytes = value.get_binary();
    if (!bytes.has_subtype() || bytes.subtype() != kSubtype) return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace vo
