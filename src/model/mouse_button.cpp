#include "model/mouse_button.h"

#include <charconv>

namespace vo {

std::optional<unsigned> numbered_button(std::string_view name) noexcept {
    constexpr std::string_view prefix = "button";
    if (!name.starts_with(prefix)) return std::nullopt;
    unsigned n = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    auto [end, ec] = std::from_chars(first, last, n);
    if (ec != std::errc() || end != last || first == last || *first == '0' || n > 255)
        return std::nullopt;
    return n;
}

bool is_known_button(std::string_view name) noexcept {
    for (auto known : kNamedButtons)
        if (name == known) return true;
    return numbered_button(name).has_value();
}

std::string button_name(unsigned number, std::span<const ButtonNumber> table) {
    for (const ButtonNumber& b : table)
        if (b.number == number) return std::string(b.name);
    return "button" + std::to_string(number);
}

}  // namespace vo
