#include "platform/dead_key_marks.h"

#include <gtest/gtest.h>

namespace vo::platform {
namespace {

struct MarkRow {
    char32_t mark;
    SpecialKey key;
};

// What Windows layouts report for their dead keys: the spacing accent, the combining mark, or
// (US-International) an ASCII stand-in.
TEST(DeadKeyMarks, TheCharacterALayoutReportsNamesItsDeadKey) {
    const MarkRow rows[] = {
        {U'\u00B4', SpecialKey::DeadAcute},     {U'\u0301', SpecialKey::DeadAcute},
        {U'\'', SpecialKey::DeadAcute},         {U'`', SpecialKey::DeadGrave},
        {U'~', SpecialKey::DeadTilde},          {U'^', SpecialKey::DeadCircumflex},
        {U'\u00A8', SpecialKey::DeadDiaeresis}, {U'"', SpecialKey::DeadDiaeresis},
        {U'\u00B8', SpecialKey::DeadCedilla},   {U'\u02C7', SpecialKey::DeadCaron},
        {U'\u02DA', SpecialKey::DeadAboveRing}, {U'\u00B0', SpecialKey::DeadAboveRing},
    };
    for (const auto& row : rows)
        EXPECT_EQ(dead_key_for_mark(row.mark), row.key) << static_cast<unsigned>(row.mark);
    EXPECT_EQ(dead_key_for_mark(U'a'), std::nullopt);
    EXPECT_EQ(dead_key_for_mark(U'\u00E7'), std::nullopt);
}

TEST(DeadKeyMarks, EveryAccentMarkReadsBackAsItsKey) {
    int with_marks = 0;
    for (SpecialKey key : all_special_keys()) {
        const auto marks = marks_of(key);
        if (!is_dead_key(key)) {
            EXPECT_FALSE(marks) << special_key_name(key);
            continue;
        }
        if (!marks) continue;  // a vowel or the Greek dead key
        ++with_marks;
        EXPECT_EQ(dead_key_for_mark(marks->combining), key) << special_key_name(key);
        EXPECT_EQ(dead_key_for_mark(marks->spacing), key) << special_key_name(key);
    }
    EXPECT_GE(with_marks, 30);
}

}  // namespace
}  // namespace vo::platform
