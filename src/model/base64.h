#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vo {

// Standard base64 (RFC 4648: "+", "/", "=" padding), with no line breaks.
std::string base64_encode(std::string_view bytes);

// Only the text base64_encode would write for some bytes: a length that is a multiple of four,
// padding only at the end, unused bits zero, no blanks or line breaks. Nothing otherwise.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace vo
