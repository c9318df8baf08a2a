#include "model/macro_event.h"

#include <cmath>
#include <limits>
#include <span>

#include "model/number_text.h"
#include "model/wide_integer.h"

namespace vo {
namespace {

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

std::string json_text(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (auto digits = wide_integer_digits(v)) return *digits;
    if (v.is_number_float()) return format_real(v.get<double>());
    return v.dump();
}

}  // namespace

MacroEvent MacroEvent::click(double time, int x, int y, std::string button, bool pressed) {
    MacroEvent e;
    e.type_ = EventType::MouseClick;
    e.time_ = time;
    e.ints_[members::kX.slot] = x;
    e.ints_[members::kY.slot] = y;
    e.text_ = std::move(button);
    e.pressed_ = pressed;
    return e;
}

MacroEvent MacroEvent::scroll(double time, int x, int y, int dx, int dy) {
    MacroEvent e;
    e.type_ = EventType::MouseScroll;
    e.time_ = time;
    e.ints_[members::kX.slot] = x;
    e.ints_[members::kY.slot] = y;
    e.ints_[members::kDx.slot] = dx;
    e.ints_[members::kDy.slot] = dy;
    return e;
}

MacroEvent MacroEvent::move(double time, int x, int y) {
    MacroEvent e;
    e.type_ = EventType::MouseMove;
    e.time_ = time;
    e.ints_[members::kX.slot] = x;
    e.ints_[members::kY.slot] = y;
    return e;
}

MacroEvent MacroEvent::key(EventType type, double time, std::string key) {
    MacroEvent e;
    e.type_ = type == EventType::KeyRelease ? EventType::KeyRelease : EventType::KeyPress;
    e.time_ = time;
    e.text_ = std::move(key);
    return e;
}

bool MacroEvent::take(const RecordMember& member, const Json& v) {
    switch (member.kind) {
        case MemberKind::Type:
            return v.is_string();  // the type was read from it already
        case MemberKind::Real:
            if (!v.is_number_float()) return false;
            time_ = v.get<double>();
            return true;
        case MemberKind::Integer:
            if (!fits_int32(v)) return false;
            ints_[member.slot] = static_cast<std::int32_t>(v.get<std::int64_t>());
            return true;
        case MemberKind::Text:
            if (!v.is_string()) return false;
            text_ = v.get<std::string>();
            return true;
        case MemberKind::Truth:
            if (!v.is_boolean()) return false;
            pressed_ = v.get<bool>();
            return true;
        case MemberKind::Picture:  // never compact
        case MemberKind::Place:
            break;
    }
    return false;
}

MacroEvent MacroEvent::from_json(Json object) {
    MacroEvent e;
    const auto type_it = object.find("type");
    if (type_it != object.end() && type_it->is_string())
        e.type_ = event_type_from_name(type_it->get_ref<const std::string&>());

    // Compact only when the members are exactly the type's compact layout, in order, each of its
    // kind.
    bool compact = e.type_ != EventType::Other && object.is_object();
    if (compact) {
        const auto layout = compact_layout(e.type_);
        compact = object.size() == layout.size();
        auto it = object.begin();
        for (std::size_t i = 0; compact && i < layout.size(); ++i, ++it)
            compact = it.key() == layout[i].name && e.take(layout[i], *it);
    }
    if (!compact) {
        e.ints_.fill(0);
        e.pressed_ = false;
        e.text_.clear();
        e.time_ = 0.0;
        e.full_ = std::make_unique<Json>(std::move(object));
    }
    return e;
}

MacroEvent::MacroEvent(const MacroEvent& other)
    : time_(other.time_),
      ints_(other.ints_),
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
    for (const RecordMember& m : compact_layout(type_)) {
        Json& v = j[std::string(m.name)];
        switch (m.kind) {
            case MemberKind::Type:
                v = std::string(event_type_name(type_));
                break;
            case MemberKind::Real:
                v = time_;
                break;
            case MemberKind::Integer:
                v = ints_[m.slot];
                break;
            case MemberKind::Text:
                v = text_;
                break;
            case MemberKind::Truth:
                v = pressed_;
                break;
            case MemberKind::Picture:  // never compact
            case MemberKind::Place:
                break;
        }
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

const RecordMember* MacroEvent::compact_member(std::string_view member) const {
    for (const RecordMember& m : compact_layout(type_))
        if (m.name == member) return &m;
    return nullptr;
}

bool MacroEvent::has(std::string_view member) const {
    if (full_) return find(member) != nullptr;
    return compact_member(member) != nullptr;
}

std::optional<std::int64_t> MacroEvent::get_int(std::string_view member) const {
    if (!full_) {
        const RecordMember* m = compact_member(member);
        if (!m || m->kind != MemberKind::Integer) return std::nullopt;
        return ints_[m->slot];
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

std::optional<double> MacroEvent::get_real(std::string_view member) const {
    if (!full_) {
        const RecordMember* m = compact_member(member);
        if (!m) return std::nullopt;
        if (m->kind == MemberKind::Real) return time_;
        if (m->kind == MemberKind::Integer) return ints_[m->slot];
        return std::nullopt;
    }
    const Json* v = find(member);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

std::optional<std::string> MacroEvent::get_string(std::string_view member) const {
    if (!full_) {
        const RecordMember* m = compact_member(member);
        if (!m) return std::nullopt;
        if (m->kind == MemberKind::Text) return text_;
        if (m->kind == MemberKind::Type) return type_name();
        return std::nullopt;
    }
    const Json* v = find(member);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<bool> MacroEvent::get_truth(std::string_view member) const {
    if (!full_) {
        const RecordMember* m = compact_member(member);
        if (!m) return std::nullopt;
        switch (m->kind) {
            case MemberKind::Truth:
                return pressed_;
            case MemberKind::Real:
                return time_ != 0.0;
            case MemberKind::Integer:
                return ints_[m->slot] != 0;
            case MemberKind::Type:
            case MemberKind::Text:
            case MemberKind::Picture:
            case MemberKind::Place:
                break;
        }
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
        const RecordMember* m = compact_member(member);
        if (!m) return {};
        switch (m->kind) {
            case MemberKind::Type:
                return type_name();
            case MemberKind::Real:
                return format_real(time_);
            case MemberKind::Integer:
                return std::to_string(ints_[m->slot]);
            case MemberKind::Text:
                return text_;
            case MemberKind::Truth:
                return pressed_ ? "true" : "false";
            case MemberKind::Picture:  // never compact
            case MemberKind::Place:
                break;
        }
        return {};
    }
    const Json* v = find(member);
    return v ? json_text(*v) : std::string();
}

}  // namespace vo
