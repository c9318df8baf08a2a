#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/special_key.h"

namespace vo {

// Whose key code a raw code is: an X key code, a Windows virtual-key code, or a bare code from
// an older file, which means the code of the platform that reads it.
enum class CodePlatform : unsigned char { Unstated, X11, Windows };

// A key as the listeners report it and the synthesisers take it: the character it yields, a
// named special key, or (for keys with neither) the platform's own key code.
class Key {
public:
    enum class Kind : unsigned char { Character, Special, Code };

    static Key character(std::string utf8);
    static Key special(SpecialKey key);
    static Key code(std::uint32_t platform_code, CodePlatform platform);

    Kind kind() const { return kind_; }
    // UTF-8 text of a character key; empty for the other kinds.
    const std::string& text() const { return text_; }
    // Meaningful only for Kind::Special.
    SpecialKey special_key() const { return special_; }
    // Meaningful only for Kind::Code.
    std::uint32_t code_value() const { return code_; }
    CodePlatform code_platform() const { return platform_; }
    // A code this platform may press: its own, or one whose platform the text did not state.
    bool code_of(CodePlatform platform) const {
        return kind_ == Kind::Code &&
               (platform_ == platform || platform_ == CodePlatform::Unstated);
    }

    bool is(SpecialKey key) const { return kind_ == Kind::Special && special_ == key; }

    bool operator==(const Key&) const = default;

private:
    Key() = default;
    Kind kind_ = Kind::Character;
    SpecialKey special_ = SpecialKey::Esc;
    std::uint32_t code_ = 0;
    CodePlatform platform_ = CodePlatform::Unstated;
    std::string text_;
};

// The key text stored in a macro: the character itself, "Key." + name for a special key, or
// "<x11:N>" / "<win:N>" for a platform's key code ("<N>" when the platform is unstated).
std::string _key_to_str(const Key& key);

// The replay side's reading of a key text. "Key." + a name the table does not know gives
// nothing (the record is skipped); "<x11:N>", "<win:N>" and an older file's "<N>" give a
// platform code; any other text in angle brackets is malformed and gives nothing; any other
// text is a character key (the synthesiser decides whether it can type it).
std::optional<Key> key_from_str(std::string_view text);

}  // namespace vo
