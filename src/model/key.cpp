#include "model/key.h"

#include <charconv>

namespace vo {

Key Key::character(std::string utf8) {
    Key k;
    k.kind_ = Kind::Character;
    k.text_ = std::move(utf8);
    return k;
}

Key Key::special(SpecialKey key) {
    Key k;
    k.kind_ = Kind::Special;
    k.special_ = key;
    return k;
}

Key Key::code(std::uint32_t platform_code) {
    Key k;
    k.kind_ = Kind::Code;
    k.code_ = platform_code;
    return k;
}

std::string _key_to_str(const Key& key) {
    switch (key.kind()) {
        case Key::Kind::Character:
            return key.text();
        case Key::Kind::Special: {
            // Appended rather than concatenated: GCC 12 at -O3 warns falsely on "Key." + s.
            std::string text = "Key.";
            text += special_key_name(key.special_key());
            return text;
        }
        case Key::Kind::Code: {
            std::string text = "<";
            text += std::to_string(key.code_value());
            text += '>';
            return text;
        }
    }
    return {};
}

std::optional<Key> key_from_str(std::string_view text) {
    constexpr std::string_view prefix = "Key.";
    if (text.starts_with(prefix)) {
        if (auto special = special_key_from_name(text.substr(prefix.size())))
            return Key::special(*special);
        return std::nullopt;
    }
    if (text.size() > 2 && text.front() == '<' && text.back() == '>') {
        std::uint32_t code = 0;
        const char* first = text.data() + 1;
        const char* last = text.data() + text.size() - 1;
        auto [end, ec] = std::from_chars(first, last, code);
        if (ec == std::errc() && end == last) return Key::code(code);
    }
    return Key::character(std::string(text));
}

}  // namespace vo
