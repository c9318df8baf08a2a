#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/key.h"
#include "model/special_key.h"

namespace vo {
namespace {

TEST(KeyText, CharactersSpecialKeysAndCodes) {
    EXPECT_EQ(_key_to_str(Key::character("a")), "a");
    EXPECT_EQ(_key_to_str(Key::character("ç")), "ç");
    EXPECT_EQ(_key_to_str(Key::special(SpecialKey::Esc)), "Key.esc");
    EXPECT_EQ(_key_to_str(Key::special(SpecialKey::F8)), "Key.f8");
    EXPECT_EQ(_key_to_str(Key::special(SpecialKey::PageUp)), "Key.page_up");
    EXPECT_EQ(_key_to_str(Key::code(135, CodePlatform::X11)), "<x11:135>");
    EXPECT_EQ(_key_to_str(Key::code(233, CodePlatform::Windows)), "<win:233>");
    EXPECT_EQ(_key_to_str(Key::code(34, CodePlatform::Unstated)), "<34>");
}

// Keys that used to be stored as bare codes have names of their own, the same on every platform.
TEST(KeyText, DeadKeysAndAltGrHaveNames) {
    const std::pair<SpecialKey, const char*> names[] = {
        {SpecialKey::AltGr, "Key.alt_gr"},
        {SpecialKey::AltR, "Key.alt_r"},
        {SpecialKey::DeadAcute, "Key.dead_acute"},
        {SpecialKey::DeadGrave, "Key.dead_grave"},
        {SpecialKey::DeadTilde, "Key.dead_tilde"},
        {SpecialKey::DeadCircumflex, "Key.dead_circumflex"},
        {SpecialKey::DeadDiaeresis, "Key.dead_diaeresis"},
        {SpecialKey::DeadCedilla, "Key.dead_cedilla"},
        {SpecialKey::DeadCaron, "Key.dead_caron"},
        {SpecialKey::DeadSmallA, "Key.dead_a"},
        {SpecialKey::DeadCapitalA, "Key.dead_capital_a"},
        {SpecialKey::DeadCapitalSchwa, "Key.dead_capital_schwa"},
    };
    for (const auto& [key, text] : names) {
        EXPECT_EQ(_key_to_str(Key::special(key)), text);
        EXPECT_EQ(key_from_str(text), Key::special(key)) << text;
    }
    EXPECT_TRUE(is_dead_key(SpecialKey::DeadGrave));
    EXPECT_TRUE(is_dead_key(SpecialKey::DeadGreek));
    EXPECT_FALSE(is_dead_key(SpecialKey::AltGr));
    EXPECT_FALSE(is_dead_key(SpecialKey::Esc));
    // The other names X gives some of them.
    EXPECT_EQ(key_from_str("Key.dead_perispomeni"), Key::special(SpecialKey::DeadTilde));
    EXPECT_EQ(key_from_str("Key.dead_psili"), Key::special(SpecialKey::DeadAboveComma));
}

TEST(KeyText, EveryWrittenNameReadsBackAsItsKey) {
    std::set<std::string_view> names;
    for (SpecialKey k : all_special_keys()) {
        const auto text = _key_to_str(Key::special(k));
        EXPECT_EQ(key_from_str(text), Key::special(k)) << text;
        EXPECT_TRUE(names.insert(special_key_name(k)).second) << "duplicate name " << text;
    }
    EXPECT_EQ(names.size(), all_special_keys().size());
}

TEST(KeyText, AliasesAreAcceptedOnReplay) {
    const std::pair<const char*, SpecialKey> aliases[] = {
        {"Key.shift_l", SpecialKey::Shift},
        {"Key.ctrl", SpecialKey::CtrlL},
        {"Key.alt", SpecialKey::AltL},
        {"Key.cmd_l", SpecialKey::Cmd},
    };
    for (const auto& [text, key] : aliases)
        EXPECT_EQ(key_from_str(text), Key::special(key)) << text;
}

TEST(KeyText, ReplaySideReading) {
    EXPECT_EQ(key_from_str("Key.nonexistent"), std::nullopt);
    EXPECT_EQ(key_from_str("Key."), std::nullopt);
    // A bare code is an older file's: the reading platform's own.
    EXPECT_EQ(key_from_str("<42>"), Key::code(42, CodePlatform::Unstated));
    EXPECT_EQ(key_from_str("<x11:148>"), Key::code(148, CodePlatform::X11));
    EXPECT_EQ(key_from_str("<win:233>"), Key::code(233, CodePlatform::Windows));
    // Malformed codes are skipped, not typed as text.
    for (const char* text : {"<x>", "<>", "<x11:>", "<win:abc>", "<mac:5>", "<x11:-1>",
                             "<x11:99999999999>", "<x11:1 >", "<X11:5>"})
        EXPECT_EQ(key_from_str(text), std::nullopt) << text;
    EXPECT_EQ(key_from_str("<"), Key::character("<"));
    EXPECT_EQ(key_from_str(">"), Key::character(">"));
    EXPECT_EQ(key_from_str("A"), Key::character("A"));
    EXPECT_EQ(key_from_str(""), Key::character(""));
    EXPECT_EQ(key_from_str("Key.dead_nonexistent"), std::nullopt);
    // Only the exact prefix names a special key.
    EXPECT_EQ(key_from_str("key.esc"), Key::character("key.esc"));
}

}  // namespace
}  // namespace vo
