#include "model/macro_event.h"

#include <cmath>
#include <limits>
#include <span>

#include "model/number_text.h"
#include "model/wide_integer.h"

namespace vo {
namespace {

constexpr std::string_view kTypeNames[] = {"mouse_click", "mouse_scroll", "mouse_move", "key_press",
                                           "key_release"};

bool fits_int32(const Json& v) {
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        const auto i = v.get<std::int64_t>();
        return i >= std::numeric_limits<std::int32_t>::min() &&
               i <= std::numeric_limits<std::int32_t>::max();
    }
    if (v.is_number_unsigned())
        return v.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
    return false;
}

constexpr std::string_view kClickLayout[] = {"type", "time", "x", "y", "button", "pressed"};
constexpr std::string_view kScrollLayout[] = {"type", "time", "x", "y", "dx", "dy"};
constexpr std::string_view kMoveLayout[] = {"type", "time", "x", "y"};
constexpr std::string_view kKeyLayout[] = {"type", "time", "key"};
constexpr std::string_view kHeadLayout[] = {"type", "time"};

// The member names a compact record of this type has after "type" and "time", in order.
std::span<const std::string_view> compact_members(EventType type) {
    return compact_layout(type).subspan(2);
}

std::string json_text(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (auto digits = wide_integer_digits(v)) return *digits;
    if (v.is_number_float()) return format_real(v.get<double>());
    return v.dump();
}

}  // namespace

std::string_view event_type_name(EventType type) {
    const auto i = static_cast<std::size_t>(type);
    return i < std::size(kTypeNames) ? kTypeNames[i] : std::string_view{};
}

std::span<const std::string_view> compact_layout(EventType type) {
    switch (type) {
        case EventType::MouseClick:
            return kClickLayout;
        case EventType::MouseScroll:
            return kScrollLayout;
        case EventType::MouseMove:
            return kMoveLayout;
        case EventType::KeyPress:
        case EventType::KeyRelease:
            return kKeyLayout;
        case EventType::Other:
            break;
    }
    return kHeadLayout;
}

EventType event_type_from_name(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kTypeNames); ++i)
        if (kTypeNames[i] == name) return static_cast<EventType>(i);
    return EventType::Other;
}

MacroEvent MacroEvent::click(double time, int x, int y, std::string button, bool pressed) {
    MacroEvent e;
    e.type_ = EventType::MouseClick;
    e.time_ = time;
    e.x_ = x;
    e.y_ = y;
    e.text_ = std::move(button);
    e.pressed_ = pressed;
    return e;
}

MacroEvent MacroEvent::scroll(double time, int x, int y, int dx, int dy) {
    MacroEvent e;
    e.type_ = EventType::MouseScroll;
    e.time_ = time;
    e.x_ = x;
    e.y_ = y;
    e.dx_ = dx;
    e.dy_ = dy;
    return e;
}

MacroEvent MacroEvent::move(double time, int x, int y) {
    MacroEvent e;
    e.type_ = EventType::MouseMove;
    e.time_ = time;
    e.x_ = x;
    e.y_ = y;
    return e;
}

MacroEvent MacroEvent::key(EventType type, double time, std::string key) {
    MacroEvent e;
    e.type_ = type == EventType::KeyRelease ? EventType::KeyRelease : EventType::KeyPress;
    e.time_ = time;
    e.text_ = std::move(key);
    return e;
}

MacroEvent MacroEvent::from_json(Json object) {
    MacroEvent e;
    const auto type_it = object.find("type");
    if (type_it != object.end() && type_it->is_string())
        e.type_ = event_type_from_name(type_it->get_ref<const std::string&>());

    // Compact only when the members are exactly: type, time (a real), then the type's own.
    bool compact = e.type_ != EventType::Other && object.is_object();
    if (compact) {
        const auto names = compact_members(e.type_);
        compact = object.size() == names.size() + 2;
        auto it = object.begin();
        if (compact)
            compact = it.key() == "type" && (++it).key() == "time" && it->is_number_float();
        if (compact) {
            e.time_ = it->get<double>();
            for (std::string_view name : names) {
                ++it;
                const Json& v = *it;
                if (it.key() != name) {
                    compact = false;
                } else if (name == "x" || name == "y" || name == "dx" || name == "dy") {
                    if (!fits_int32(v)) {
                        compact = false;
                    } else {
                        const auto i = static_cast<std::int32_t>(v.get<std::int64_t>());
                        (name == "x"    ? e.x_
                         : name == "y"  ? e.y_
                         : name == "dx" ? e.dx_
                                        : e.dy_) = i;
                    }
                } else if (name == "pressed") {
                    if (!v.is_boolean())
                        compact = false;
                    else
                        e.pressed_ = v.get<bool>();
                } else {  // button, key
                    if (!v.is_string())
                        compact = false;
                    else
                        e.text_ = v.get<std::string>();
                }
                if (!compact) break;
            }
        }
    }
    if (!compact) {
        e.x_ = e.y_ = e.dx_ = e.dy_ = 0;
        e.pressed_ = false;
        e.text_.clear();
        e.time_ = 0.0;
        e.full_ = std::make_unique<Json>(std::move(object));
    }
    return e;
}

MacroEvent::MacroEvent(const MacroEvent& other)
    : time_(other.time_),
      x_(other.x_),
      y_(other.y_),
      dx_(other.dx_),
      dy_(other.dy_),
      type_(other.type_),
      pressed_(other.pressed_),
      text_(other.text_),
      full_(other.full_ ? std::make_unique<Json>(*other.full_) : nullptr) {}

MacroEvent& MacroEvent::operator=(const MacroEvent& other) {
    if (this != &other) *this = MacroEvent(other);
    return *this;
}

Json MacroEvent::to_json() const {
    if (full_) return *full_;
    Json j = Json::object();
    j["type"] = std::string(event_type_name(type_));
    j["time"] = time_;
    switch (type_) {
        case EventType::MouseClick:
            j["x"] = x_;
            j["y"] = y_;
            j["button"] = text_;
            j["pressed"] = pressed_;
            break;
        case EventType::MouseScroll:
            j["x"] = x_;
            j["y"] = y_;
            j["dx"] = dx_;
            j["dy"] = dy_;
            break;
        case EventType::MouseMove:
            j["x"] = x_;
            j["y"] = y_;
            break;
        case EventType::KeyPress:
        case EventType::KeyRelease:
            j["key"] = text_;
            break;
        case EventType::Other:
            break;
    }
    return j;
}

std::string MacroEvent::type_name() const {
    if (!full_) return std::string(event_type_name(type_));
    const Json* t = find("type");
    return t ? json_text(*t) : std::string();
}

double MacroEvent::time() const {
    if (!full_) return time_;
    const Json* t = find("time");
    return t && t->is_number() ? t->get<double>() : std::numeric_limits<double>::quiet_NaN();
}

const Json* MacroEvent::find(std::string_view member) const {
    if (!full_ || !full_->is_object()) return nullptr;
    const auto it = full_->find(member);
    return it == full_->end() ? nullptr : &*it;
}

bool MacroEvent::has(std::string_view member) const {
    if (full_) return find(member) != nullptr;
    if (member == "type" || member == "time") return true;
    for (std::string_view name : compact_members(type_))
        if (name == member) return true;
    return false;
}

std::optional<std::int64_t> MacroEvent::get_int(std::string_view member) const {
    if (!full_) {
        if (!has(member)) return std::nullopt;
        if (member == "x") return x_;
        if (member == "y") return y_;
        if (member == "dx") return dx_;
        if (member == "dy") return dy_;
        return std::nullopt;
    }
    const Json* v = find(member);
    if (!v) return std::nullopt;
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (v->is_number_integer()) return v->get<std::int64_t>();
    if (v->is_number_float()) {
        const double d = std::trunc(v->get<double>());
        if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18) return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

std::optional<std::string> MacroEvent::get_string(std::string_view member) const {
    if (!full_) {
        if ((member == "button" && type_ == EventType::MouseClick) ||
            (member == "key" && (type_ == EventType::KeyPress || type_ == EventType::KeyRelease)))
            return text_;
        if (member == "type") return type_name();
        return std::nullopt;
    }
    const Json* v = find(member);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<bool> MacroEvent::get_truth(std::string_view member) const {
    if (!full_) {
        if (member == "pressed" && type_ == EventType::MouseClick) return pressed_;
        if (!has(member)) return std::nullopt;
        if (member == "time") return time_ != 0.0;
        if (auto i = get_int(member)) return *i != 0;
        return !member_text(member).empty();
    }
    const Json* v = find(member);
    if (!v) return std::nullopt;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_null()) return false;
    if (v->is_number()) return v->get<double>() != 0.0;
    if (v->is_string()) return !v->get_ref<const std::string&>().empty();
    return !v->empty();
}

std::string MacroEvent::member_text(std::string_view member) const {
    if (!full_) {
        if (!has(member)) return {};
        if (member == "type") return type_name();
        if (member == "time") return format_real(time_);
        if (member == "pressed") return pressed_ ? "true" : "false";
        if (member == "button" || member == "key") return text_;
        return std::to_string(*get_int(member));
    }
    const Json* v = find(member);
    return v ? json_text(*v) : std::string();
}

}  // namespace vo
