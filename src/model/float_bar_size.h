#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace vo {

// The floating bar's sizes.
enum class FloatBarSize { Small, Medium, Large };

struct FloatBarSizeName {
    FloatBarSize size;
    std::string_view key;    // "float_size" in the settings file
    std::string_view label;  // the sidebar selector's segment, UTF-8
};

inline constexpr std::array<FloatBarSizeName, 3> FLOAT_BAR_SIZES{{
    {FloatBarSize::Small, "small", "Pequeno"},
    {FloatBarSize::Medium, "medium", "Médio"},
    {FloatBarSize::Large, "large", "Grande"},
}};

// What the bar takes when nothing, or nothing known, names a size.
inline constexpr FloatBarSize DEFAULT_FLOAT_BAR_SIZE = FloatBarSize::Medium;

// Each size's row is at its own place in the table.
constexpr bool float_bar_sizes_in_order() {
    for (std::size_t i = 0; i < FLOAT_BAR_SIZES.size(); ++i)
        if (static_cast<std::size_t>(FLOAT_BAR_SIZES[i].size) != i) return false;
    return true;
}
static_assert(float_bar_sizes_in_order());

constexpr const FloatBarSizeName& float_bar_size_name(FloatBarSize size) {
    return FLOAT_BAR_SIZES[static_cast<std::size_t>(size)];
}

constexpr std::string_view float_bar_size_key(FloatBarSize size) {
    return float_bar_size_name(size).key;
}

constexpr std::string_view float_bar_size_label(FloatBarSize size) {
    return float_bar_size_name(size).label;
}

constexpr std::optional<FloatBarSize> float_bar_size_for_key(std::string_view key) {
    for (const FloatBarSizeName& name : FLOAT_BAR_SIZES)
        if (name.key == key) return name.size;
    return std::nullopt;
}

constexpr std::optional<FloatBarSize> float_bar_size_for_label(std::string_view label) {
    for (const FloatBarSizeName& name : FLOAT_BAR_SIZES)
        if (name.label == label) return name.size;
    return std::nullopt;
}

}  // namespace vo
