#pragma once

#include <array>
#include <string_view>

#include "model/options.h"

namespace vo {

enum class OptionKind { Boolean, Real, Integer };

// One user option: its member in the settings file, its default, and the range its control's
// arrows or slider keep to. Only the control keeps to the range: a file or a typed entry may
// hold any number of the option's kind.
struct OptionRow {
    std::string_view key;  // the member's name in the settings file
    OptionKind kind;
    BoolOption Options::*boolean = nullptr;   // set for a Boolean
    NumberOption Options::*number = nullptr;  // set for a Real or an Integer
    bool stored = true;
    // Added after the file's first layout: written after the floating bar's members, so that
    // the first members keep their places.
    bool later = false;
    bool default_on = false;             // a Boolean's default
    std::string_view default_text = {};  // a number's default, as its entry shows it
    double minimum = 0.0;
    double maximum = 0.0;
    double step = 0.0;       // one arrow press, or one arrow key on a slider
    double page_step = 0.0;  // Page Up/Down on a slider
    int decimals = 0;        // what the arrows round to; a slider moves in these units
};

// The stored options in the settings file's order, then the rest.
inline constexpr std::array<OptionRow, 11> OPTION_TABLE{{
    {.key = "record_move",
     .kind = OptionKind::Boolean,
     .boolean = &Options::record_move,
     .default_on = false},
    {.key = "record_scroll",
     .kind = OptionKind::Boolean,
     .boolean = &Options::record_scroll,
     .default_on = true},
    {.key = "ignore_hotkeys",
     .kind = OptionKind::Boolean,
     .boolean = &Options::ignore_hotkeys,
     .default_on = true},
    {.key = "speed",
     .kind = OptionKind::Real,
     .number = &Options::speed,
     .default_text = "1.0",
     .minimum = 0.1,
     .maximum = 10.0,
     .step = 0.1,
     .page_step = 0.5,
     .decimals = 2},
    {.key = "loop_delay",
     .kind = OptionKind::Real,
     .number = &Options::loop_delay,
     .default_text = "0.5",
     .minimum = 0.0,
     .maximum = 60.0,
     .step = 0.1,
     .decimals = 2},
    {.key = "loops",
     .kind = OptionKind::Integer,
     .number = &Options::loops,
     .default_text = "1",
     .minimum = 1,
     .maximum = 9999,
     .step = 1},
    {.key = "wait_for_screen",
     .kind = OptionKind::Boolean,
     .boolean = &Options::wait_for_screen,
     .later = true,
     .default_on = false},
    {.key = "screen_wait_limit",
     .kind = OptionKind::Real,
     .number = &Options::screen_wait_limit,
     .later = true,
     .default_text = "10.0",
     .minimum = 0.0,
     .maximum = 600.0,
     .step = 1.0,
     .decimals = 1},
    {.key = "follow_window",
     .kind = OptionKind::Boolean,
     .boolean = &Options::follow_window,
     .later = true,
     .default_on = false},
    {.key = "pause_on_input",
     .kind = OptionKind::Boolean,
     .boolean = &Options::pause_on_input,
     .later = true,
     .default_on = false},
    // Endless passes are off at every start.
    {.key = "infinite_loop",
     .kind = OptionKind::Boolean,
     .boolean = &Options::infinite_loop,
     .stored = false,
     .default_on = false},
}};

// A Boolean row points at a BoolOption, any other at a NumberOption; an Integer's arrows round
// to whole numbers.
constexpr bool option_table_is_consistent() {
    for (const OptionRow& setting : OPTION_TABLE) {
        const bool boolean = setting.kind == OptionKind::Boolean;
        if (boolean != (setting.boolean != nullptr) || boolean == (setting.number != nullptr))
            return false;
        if (setting.kind == OptionKind::Integer && setting.decimals != 0) return false;
    }
    return true;
}
static_assert(option_table_is_consistent());

// The row of a numeric option.
consteval const OptionRow& option_row(NumberOption Options::*number) {
    for (const OptionRow& setting : OPTION_TABLE)
        if (setting.number == number) return setting;
    throw "an option without a row";
}

}  // namespace vo
