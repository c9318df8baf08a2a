#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vo {

// Button names in records: "left", "right", "middle", "x1", "x2", and "button" + N for the
// further buttons a platform numbers (N from 1 to 255, as X11 does).
inline constexpr std::array<std::string_view, 5> kNamedButtons = {"left", "right", "middle", "x1",
                                                                  "x2"};

// N of a "buttonN" name; nothing for any other name.
std::optional<unsigned> numbered_button(std::string_view name) noexcept;
// True for a name some platform can produce.
bool is_known_button(std::string_view name) noexcept;

// A back end's number for one of the named buttons. Each back end has one table of them, read
// both ways: by its listener to name a button, by its synthesiser to press one.
struct ButtonNumber {
    std::string_view name;
    unsigned number = 0;
};

// The name a record gives button `number`: the table's, else "button" + N.
std::string button_name(unsigned number, std::span<const ButtonNumber> table);
// The table's number for a named button; nothing for a name the table does not hold.
constexpr std::optional<unsigned> button_number(std::string_view name,
                                                std::span<const ButtonNumber> table) noexcept {
    for (const ButtonNumber& b : table)
        if (b.name == name) return b.number;
    return std::nullopt;
}

// True when the table numbers each named button once, each with a number of its own.
constexpr bool numbers_every_named_button(std::span<const ButtonNumber> table) {
    if (table.size() != kNamedButtons.size()) return false;
    for (std::string_view name : kNamedButtons) {
        int found = 0;
        for (const ButtonNumber& b : table) found += b.name == name ? 1 : 0;
        if (found != 1) return false;
    }
    for (std::size_t i = 0; i < table.size(); ++i)
        for (std::size_t j = i + 1; j < table.size(); ++j)
            if (table[i].number == table[j].number) return false;
    return true;
}

}  // namespace vo
