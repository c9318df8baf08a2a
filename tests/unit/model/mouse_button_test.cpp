#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "model/mouse_button.h"

namespace vo {
namespace {

// A numbering of the named buttons as a back end might have it.
constexpr std::array<ButtonNumber, 5> kTable{{
    {"left", 1},
    {"middle", 2},
    {"right", 3},
    {"x1", 8},
    {"x2", 9},
}};

TEST(MouseButton, ATableNamesItsButtonsAndNumbersTheRestAsButtonN) {
    struct Row {
        unsigned number;
        const char* name;
    };
    for (const Row& row : {Row{1, "left"}, Row{2, "middle"}, Row{3, "right"}, Row{8, "x1"},
                           Row{9, "x2"}, Row{4, "button4"}, Row{10, "button10"}}) {
        EXPECT_EQ(button_name(row.number, kTable), row.name) << row.number;
        EXPECT_TRUE(is_known_button(button_name(row.number, kTable))) << row.number;
    }
    for (std::string_view name : kNamedButtons)
        EXPECT_EQ(button_name(button_number(name, kTable).value_or(0), kTable), name);
    EXPECT_EQ(button_number("button10", kTable), std::nullopt) << "only named buttons";
    EXPECT_EQ(button_number("Button.left", kTable), std::nullopt);
    EXPECT_EQ(button_number("", kTable), std::nullopt);
}

TEST(MouseButton, ATableMustNumberEachNamedButtonOnceAndApart) {
    EXPECT_TRUE(numbers_every_named_button(kTable));
    std::array<ButtonNumber, 5> twice = kTable;
    twice[4] = {"x1", 10};
    EXPECT_FALSE(numbers_every_named_button(twice));
    std::array<ButtonNumber, 5> shared = kTable;
    shared[4].number = 8;
    EXPECT_FALSE(numbers_every_named_button(shared));
    EXPECT_FALSE(numbers_every_named_button(std::span(kTable).first(4)));
}

}  // namespace
}  // namespace vo
