#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/key_translator.h"
#include "platform/win32/win32_keys.h"

namespace vo::platform::win32 {
namespace {

struct Step {
    std::uint32_t vk;
    bool up;
    std::uint32_t scan = 0;
    std::uint32_t flags = 0;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    // One text per step: the key's text, or "-" for a step that gives no key.
    std::vector<std::string> expected;
};

std::string text_of(const std::optional<Key>& key) {
    return key ? _key_to_str(*key) : "-";
}

class KeyTranslatorTest : public ::testing::TestWithParam<Case> {};

TEST_P(KeyTranslatorTest, TurnsHookedKeysIntoKeyTexts) {
    const Case& c = GetParam();
    ASSERT_EQ(c.steps.size(), c.expected.size());
    KeyTranslator translator;  // not seeded: no modifier held, Caps Lock off
    const HKL layout = GetKeyboardLayout(0);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        EXPECT_EQ(text_of(translator.translate({s.vk, s.scan, s.flags, s.up}, layout)),
                  c.expected[i])
            << "step " << i;
    }
}

constexpr bool kDown = false, kUp = true;

INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyTranslatorTest,
    ::testing::Values(
        Case{"plain_letter", {{'A', kDown}, {'A', kUp}}, {"a", "a"}},
        // The Control Windows sends with AltGr carries scan code 0x21D; a user's has 0x1D.
        Case{"control_sent_with_altgr_is_not_a_key",
             {{VK_LCONTROL, kDown, 0x21D},
              {VK_LCONTROL, kUp, 0x21D},
              {VK_LCONTROL, kDown, 0x1D},
              {VK_LCONTROL, kUp, 0x1D}},
             {"-", "-", "Key.ctrl_l", "Key.ctrl_l"}},
        Case{"shift_gives_capital_and_release_keeps_press_text",
             {{VK_LSHIFT, kDown}, {'A', kDown}, {VK_LSHIFT, kUp}, {'A', kUp}},
             {"Key.shift", "A", "Key.shift", "A"}},
        Case{"control_is_ignored_for_the_character",
             {{VK_LCONTROL, kDown}, {'A', kDown}, {'A', kUp}, {VK_LCONTROL, kUp}},
             {"Key.ctrl_l", "a", "a", "Key.ctrl_l"}},
        Case{"left_alt_is_ignored_for_the_character",
             {{VK_LMENU, kDown}, {'7', kDown}, {'7', kUp}, {VK_LMENU, kUp}},
             {"Key.alt_l", "7", "7", "Key.alt_l"}},
        Case{"right_alt_without_altgr_level_gives_plain_character",
             {{VK_RMENU, kDown, 0x38, LLKHF_EXTENDED}, {'Q', kDown}, {'Q', kUp}, {VK_RMENU, kUp}},
             {"Key.alt_r", "q", "q", "Key.alt_r"}},
        Case{"caps_lock_toggles_letters_and_shift_undoes_it",
             {{VK_CAPITAL, kDown},
              {VK_CAPITAL, kUp},
              {'B', kDown},
              {'B', kUp},
              {VK_RSHIFT, kDown},
              {'B', kDown},
              {'B', kUp},
              {VK_RSHIFT, kUp},
              {VK_CAPITAL, kDown},
              {VK_CAPITAL, kUp},
              {'B', kDown}},
             {"Key.caps_lock", "Key.caps_lock", "B", "B", "Key.shift_r", "b", "b", "Key.shift_r",
              "Key.caps_lock", "Key.caps_lock", "b"}},
        Case{"caps_lock_leaves_digits_alone",
             {{VK_CAPITAL, kDown}, {VK_CAPITAL, kUp}, {'7', kDown}, {VK_OEM_1, kDown}},
             {"Key.caps_lock", "Key.caps_lock", "7", ";"}},
        // A held Backspace or arrow replays as the strokes the user saw.
        Case{"auto_repeat_of_a_held_key_is_a_press_again",
             {{VK_BACK, kDown}, {VK_BACK, kDown}, {VK_BACK, kDown}, {VK_BACK, kUp}, {'A', kDown}},
             {"Key.backspace", "Key.backspace", "Key.backspace", "Key.backspace", "a"}},
        Case{"a_repeat_keeps_the_text_of_its_first_press",
             {{'A', kDown}, {VK_LSHIFT, kDown}, {'A', kDown}, {'A', kUp}, {VK_LSHIFT, kUp}},
             {"a", "Key.shift", "a", "a", "Key.shift"}},
        Case{"auto_repeat_of_a_modifier_is_a_press_again",
             {{VK_LSHIFT, kDown}, {VK_LSHIFT, kDown}, {VK_LSHIFT, kUp}},
             {"Key.shift", "Key.shift", "Key.shift"}},
        Case{"a_held_caps_lock_toggles_once",
             {{VK_CAPITAL, kDown}, {VK_CAPITAL, kDown}, {VK_CAPITAL, kUp}, {'B', kDown}},
             {"Key.caps_lock", "Key.caps_lock", "Key.caps_lock", "B"}},
        Case{"generic_modifiers_told_apart_by_scan_code_and_extended_flag",
             {{VK_SHIFT, kDown, 0x36},
              {VK_SHIFT, kDown, 0x2A},
              {VK_CONTROL, kDown, 0x1D},
              {VK_CONTROL, kDown, 0x1D, LLKHF_EXTENDED},
              {VK_MENU, kDown, 0x38},
              {VK_MENU, kDown, 0x38, LLKHF_EXTENDED}},
             {"Key.shift_r", "Key.shift", "Key.ctrl_l", "Key.ctrl_r", "Key.alt_l", "Key.alt_r"}},
        Case{"keys_with_control_characters_are_special",
             {{VK_RETURN, kDown},
              {VK_RETURN, kUp},
              {VK_TAB, kDown},
              {VK_BACK, kDown},
              {VK_ESCAPE, kDown},
              {VK_RETURN, kDown, 0x1C, LLKHF_EXTENDED}},
             {"Key.enter", "Key.enter", "Key.tab", "Key.backspace", "Key.esc", "Key.enter"}},
        Case{"space_is_its_character", {{VK_SPACE, kDown}, {VK_SPACE, kUp}}, {" ", " "}},
        Case{"key_without_character_or_name_is_its_code",
             {{VK_BROWSER_HOME, kDown}, {VK_BROWSER_HOME, kUp}},
             {"<win:172>", "<win:172>"}},
        Case{"unicode_packets",
             {{VK_PACKET, kDown, 0xE7},
              {VK_PACKET, kUp, 0xE7},
              {VK_PACKET, kDown, 0x416},
              {VK_PACKET, kDown, 0xD83D},
              {VK_PACKET, kDown, 0xDE00},
              {VK_PACKET, kUp, 0xD83D},
              {VK_PACKET, kUp, 0xDE00},
              {VK_PACKET, kDown, 0xDE00}},
             {"ç", "ç", "Ж", "-", "😀", "-", "😀", "-"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(Win32KeyTable, EverySpecialKeyMapsToAKeyThatMapsBack) {
    for (SpecialKey key : all_special_keys()) {
        const VirtualKey virtual_key = virtual_key_for(key);
        // A dead key is wherever the layout puts it.
        if (is_dead_key(key)) {
            EXPECT_EQ(virtual_key.vk, 0) << special_key_name(key);
            continue;
        }
        ASSERT_NE(virtual_key.vk, 0) << special_key_name(key);
        const std::uint32_t scan = MapVirtualKeyW(virtual_key.vk, MAPVK_VK_TO_VSC);
        // AltGr is Right Alt; the translator tells them apart by the layout.
        const SpecialKey back = key == SpecialKey::AltGr ? SpecialKey::AltR : key;
        EXPECT_EQ(special_key_for(virtual_key.vk, scan, virtual_key.extended), back)
            << special_key_name(key);
    }
    EXPECT_EQ(special_key_for(0, 0, false), std::nullopt);
}

TEST(Win32KeyTable, EditingBlockAndRightModifiersAreExtended) {
    for (SpecialKey key :
         {SpecialKey::Up, SpecialKey::Down, SpecialKey::Left, SpecialKey::Right, SpecialKey::Home,
          SpecialKey::End, SpecialKey::Insert, SpecialKey::Delete, SpecialKey::PageUp,
          SpecialKey::PageDown, SpecialKey::CtrlR, SpecialKey::AltR})
        EXPECT_TRUE(virtual_key_for(key).extended) << special_key_name(key);
    for (SpecialKey key : {SpecialKey::Shift, SpecialKey::ShiftR, SpecialKey::CtrlL,
                           SpecialKey::AltL, SpecialKey::Enter, SpecialKey::F1})
        EXPECT_FALSE(virtual_key_for(key).extended) << special_key_name(key);
}

}  // namespace
}  // namespace vo::platform::win32
