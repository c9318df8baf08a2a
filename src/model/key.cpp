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

Key Key::code(std::uint32_t platform_code, CodePlatform platform) {
    Key k;
    k.kind_ = Kind::Code;
    k.code_ = platform_code;
    k.platform_ = platform;
    return k;
}

namespace {

constexpr std::string_view kX11Tag = "x11:";
constexpr std::string_view kWindowsTag = "win:";

std::optional<Key> code_from_str(std::string_view inside) {
    CodePlatform platform = CodePlatform::Unstated;
    if (inside.starts_with(kX11Tag)) {
        platform = CodePlatform::X11;
        inside.remove_prefix(kX11Tag.size());
    } else if (inside.starts_with(kWindowsTag)) {
        platform = CodePlatform::Windows;
        inside.remove_prefix(kWindowsTag.size());
    }
    std::uint32_t code = 0;
    const char* last = inside.data() + inside.size();
    auto [end, ec] = std::from_chars(inside.data(), last, code);
    if (inside.empty() || ec != std::errc() || end != last) return std::nullopt;
    return Key::code(code, platform);
}

}  // namespace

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
            if (key.code_platform() == CodePlatform::X11) text += kX11Tag;
            if (key.code_platform() == CodePlatform::Windows) text += kWindowsTag;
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
    // A lone "<" or ">" is a character; anything longer in brackets is a key code or nothing.
    if (text.size() >= 2 && text.front() == '<' && text.back() == '>')
        return code_from_str(text.substr(1, text.size() - 2));
    return Key::character(std::string(text));
}

}  // namespace vo
