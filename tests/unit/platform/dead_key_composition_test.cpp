#include "platform/dead_key_composition.h"

#include <gtest/gtest.h>

namespace vo::platform {
namespace {

struct CompositionRow {
    SpecialKey dead_key;
    char32_t letter;
    std::optional<char32_t> made;
};

TEST(DeadKeyComposition, ADeadKeyAndALetterMakeTheirPrecomposedCharacter) {
    const CompositionRow rows[] = {
        {SpecialKey::DeadAcute, U'e', U'\u00E9'},
        {SpecialKey::DeadAcute, U'E', U'\u00C9'},
        {SpecialKey::DeadAcute, U'z', U'\u017A'},
        {SpecialKey::DeadGrave, U'a', U'\u00E0'},
        {SpecialKey::DeadTilde, U'n', U'\u00F1'},
        {SpecialKey::DeadTilde, U'A', U'\u00C3'},
        {SpecialKey::DeadCircumflex, U'o', U'\u00F4'},
        {SpecialKey::DeadDiaeresis, U'y', U'\u00FF'},
        {SpecialKey::DeadDiaeresis, U'Y', U'\u0178'},
        {SpecialKey::DeadCedilla, U'c', U'\u00E7'},
        {SpecialKey::DeadCedilla, U'S', U'\u015E'},
        {SpecialKey::DeadAboveRing, U'A', U'\u00C5'},
        {SpecialKey::DeadCaron, U's', U'\u0161'},
        {SpecialKey::DeadCaron, U'Z', U'\u017D'},
        {SpecialKey::DeadMacron, U'o', U'\u014D'},
        {SpecialKey::DeadBreve, U'g', U'\u011F'},
        {SpecialKey::DeadOgonek, U'e', U'\u0119'},
        {SpecialKey::DeadDoubleAcute, U'O', U'\u0150'},
        {SpecialKey::DeadAboveDot, U'I', U'\u0130'},
        {SpecialKey::DeadBelowComma, U't', U'\u021B'},
        // No precomposed character: the pair stays apart.
        {SpecialKey::DeadAcute, U'q', std::nullopt},
        {SpecialKey::DeadAboveDot, U'i', std::nullopt},
        {SpecialKey::DeadCedilla, U'a', std::nullopt},
        {SpecialKey::DeadAcute, U'1', std::nullopt},
        {SpecialKey::DeadAcute, U'\u00E7', std::nullopt},
        // Dead keys that carry no single accent compose nothing.
        {SpecialKey::DeadGreek, U'a', std::nullopt},
        {SpecialKey::DeadSmallA, U'a', std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(composed_with(row.dead_key, row.letter), row.made)
            << static_cast<int>(row.dead_key) << " " << static_cast<unsigned>(row.letter);
}

}  // namespace
}  // namespace vo::platform
