#include "model/mouse_button.h"

#include <array>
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
    constexpr std::array<std::string_view, 5> named = {"left", "right", "middle", "x1", "x2"};
    for (auto known : named)
        if (name == known) return true;
    return numbered_button(name).has_value();
}

}  // namespace vo
