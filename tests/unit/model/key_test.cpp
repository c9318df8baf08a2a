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
    EXPECT_EQ(_key_to_str(Key::code(135)), "<135>");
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
        {"Key.shift_l", SpecialKey::Shift}, {"Key.ctrl", SpecialKey::CtrlL},
        {"Key.alt", SpecialKey::AltL},      {"Key.alt_gr", SpecialKey::AltR},
        {"Key.cmd_l", SpecialKey::Cmd},
    };
    for (const auto& [text, key] : aliases)
        EXPECT_EQ(key_from_str(text), Key::special(key)) << text;
}

TEST(KeyText, ReplaySideReading) {
    EXPECT_EQ(key_from_str("Key.nonexistent"), std::nullopt);
    EXPECT_EQ(key_from_str("Key."), std::nullopt);
    EXPECT_EQ(key_from_str("<42>"), Key::code(42));
    EXPECT_EQ(key_from_str("<x>"), Key::character("<x>"));
    EXPECT_EQ(key_from_str("A"), Key::character("A"));
    EXPECT_EQ(key_from_str(""), Key::character(""));
    // Only the exact prefix names a special key.
    EXPECT_EQ(key_from_str("key.esc"), Key::character("key.esc"));
}

}  // namespace
}  // namespace vo
