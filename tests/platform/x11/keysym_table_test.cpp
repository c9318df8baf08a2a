#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "model/special_key.h"
#include "platform/x11/keysym_table.h"

// Last: Xlib's macros clash with GoogleTest's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace vo::platform::x11 {
namespace {

// The name X gives a dead keysym, as the shared table spells it: lower case, a capital letter
// as "capital_" + the letter.
std::string name_from_keysym(KeysymValue keysym) {
    const char* x_name = XKeysymToString(keysym);
    if (x_name == nullptr) return {};
    std::string name = x_name;
    const auto last = static_cast<unsigned char>(name.back());
    if (name.size() == std::string("dead_a").size() && std::isupper(last))
        name = "dead_capital_" + std::string(1, static_cast<char>(std::tolower(last)));
    return name;
}

TEST(X11KeysymTable, EveryKeyHasAKeysymThatIsRecordedAsIt) {
    for (SpecialKey key : all_special_keys()) {
        const auto keysyms = keysyms_for_special_key(key);
        ASSERT_FALSE(keysyms.empty()) << special_key_name(key);
        EXPECT_EQ(special_key_for_keysym(keysyms.front()), key) << special_key_name(key);
    }
}

TEST(X11KeysymTable, DeadKeysAreNamedAfterTheirKeysyms) {
    int dead_keys = 0;
    for (SpecialKey key : all_special_keys()) {
        if (!is_dead_key(key)) continue;
        ++dead_keys;
        const auto keysyms = keysyms_for_special_key(key);
        ASSERT_EQ(keysyms.size(), 1u) << special_key_name(key);
        EXPECT_EQ(name_from_keysym(keysyms.front()), special_key_name(key));
    }
    // Every dead keysym X has names one of them.
    for (KeysymValue keysym = XK_dead_grave; keysym <= XK_dead_longsolidusoverlay; ++keysym) {
        const char* x_name = XKeysymToString(keysym);
        if (x_name == nullptr || std::string(x_name).rfind("dead_", 0) != 0) continue;
        const auto key = special_key_for_keysym(keysym);
        ASSERT_TRUE(key.has_value()) << XKeysymToString(keysym);
        EXPECT_TRUE(is_dead_key(*key)) << XKeysymToString(keysym);
    }
    EXPECT_GE(dead_keys, 40);
}

struct KeysymRow {
    KeysymValue keysym;
    SpecialKey key;
};

// AltGr is its own key; Right Alt stays Right Alt, and replays as the left one where a layout
// has none.
TEST(X11KeysymTable, AltGrAndTheAltKeys) {
    const KeysymRow rows[] = {
        {XK_ISO_Level3_Shift, SpecialKey::AltGr},
        {XK_Mode_switch, SpecialKey::AltGr},
        {XK_Alt_R, SpecialKey::AltR},
        {XK_Meta_R, SpecialKey::AltR},
        {XK_Alt_L, SpecialKey::AltL},
        {XK_dead_acute, SpecialKey::DeadAcute},
        {XK_dead_tilde, SpecialKey::DeadTilde},
        {XK_dead_cedilla, SpecialKey::DeadCedilla},
    };
    for (const auto& row : rows)
        EXPECT_EQ(special_key_for_keysym(row.keysym), row.key) << XKeysymToString(row.keysym);
    const auto right_alt = keysyms_for_special_key(SpecialKey::AltR);
    EXPECT_EQ(right_alt.front(), KeysymValue{XK_Alt_R});
    EXPECT_NE(std::find(right_alt.begin(), right_alt.end(), KeysymValue{XK_Alt_L}),
              right_alt.end());
}

}  // namespace
}  // namespace vo::platform::x11
