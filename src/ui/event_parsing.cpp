#include "ui/event_parsing.h"

#include "model/number_text.h"

namespace vo::ui {

EventFields::Use EventFields::use_for(std::string_view type) {
    Use use;
    switch (event_type_from_name(type)) {
        case EventType::MouseClick:
            use.position = use.button = true;
            break;
        case EventType::MouseScroll:
            use.position = use.scroll = true;
            break;
        case EventType::MouseMove:
            use.position = true;
            break;
        case EventType::KeyPress:
        case EventType::KeyRelease:
            use.key = true;
            break;
        case EventType::Other:
            break;
    }
    return use;
}

EventFields EventFields::from_event(const std::optional<MacroEvent>& event) {
    EventFields f;
    if (!event) return f;
    const MacroEvent& e = *event;
    auto text = [&e](std::string_view member, std::string& field) {
        if (e.has(member)) field = e.member_text(member);
    };
    text("type", f.type);
    text("time", f.time);
    text("x", f.x);
    text("y", f.y);
    text("button", f.button);
    if (const auto pressed = e.get_truth("pressed")) f.pressed = *pressed;
    text("key", f.key);
    text("dx", f.dx);
    text("dy", f.dy);
    return f;
}

std::optional<MacroEvent> EventFields::to_event() const {
    const auto t = parse_real_text(time);
    if (!t) return std::nullopt;
    Json record = Json::object();
    record["type"] = type;
    record["time"] = *t;

    bool ok = true;
    auto integer = [&](const char* member, const std::string& field) {
        const auto v = parse_integer_text(field);
        if (v)
            record[member] = *v;
        else
            ok = false;
    };
    switch (event_type_from_name(type)) {
        case EventType::MouseClick:
            integer("x", x);
            integer("y", y);
            record["button"] = button;
            record["pressed"] = pressed;
            break;
        case EventType::MouseScroll:
            integer("x", x);
            integer("y", y);
            integer("dx", dx);
            integer("dy", dy);
            break;
        case EventType::MouseMove:
            integer("x", x);
            integer("y", y);
            break;
        case EventType::KeyPress:
        case EventType::KeyRelease:
        case EventType::Other:
            record["key"] = key;
            break;
    }
    if (!ok) return std::nullopt;
    return MacroEvent::from_json(std::move(record));
}

}  // namespace vo::ui
