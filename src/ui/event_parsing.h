#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/macro_event.h"

namespace vo::ui {

// The editor's fields as the user sees them: every member of every record type, as text.
struct EventFields {
    std::string type = "mouse_click";
    std::string time = "0.0";
    std::string x = "0";
    std::string y = "0";
    std::string button = "left";
    bool pressed = true;
    std::string key;
    std::string dx = "0";
    std::string dy = "0";

    // Which fields a type uses; the type and the time are always in use.
    struct Use {
        bool position = false;  // x, y
        bool button = false;    // button, pressed
        bool key = false;
        bool scroll = false;  // dx, dy
    };
    static Use use_for(std::string_view type);

    // The fields of a record, each absent member taking its default; numbers in plain text.
    static EventFields from_event(const std::optional<MacroEvent>& event);

    // A fresh record with exactly its type's members, in the usual order; nullopt when a
    // number the type uses does not parse. Fields of the other types are not looked at.
    std::optional<MacroEvent> to_event() const;
};

}  // namespace vo::ui
