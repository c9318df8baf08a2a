#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "model/record_member.h"

namespace vo {

using Json = nlohmann::ordered_json;

// One record of a macro: an ordered set of named members. A record with exactly its type's
// members, in the usual order and with the usual value kinds, is held compactly; any other
// record (unknown members, an unknown type, another order, 5 instead of 5.0) keeps its whole
// member list, so that it is written back exactly as it was read. Copies are deep.
class MacroEvent {
public:
    static MacroEvent click(double time, int x, int y, std::string button, bool pressed);
    static MacroEvent scroll(double time, int x, int y, int dx, int dy);
    static MacroEvent move(double time, int x, int y);
    // type must be KeyPress or KeyRelease.
    static MacroEvent key(EventType type, double time, std::string key);
    // Any JSON object; held compactly when it qualifies.
    static MacroEvent from_json(Json object);

    MacroEvent(const MacroEvent& other);
    MacroEvent& operator=(const MacroEvent& other);
    MacroEvent(MacroEvent&&) noexcept = default;
    MacroEvent& operator=(MacroEvent&&) noexcept = default;
    ~MacroEvent() = default;

    // The record as a JSON object, members in their order.
    Json to_json() const;

    EventType type() const { return type_; }
    // The raw `type` text ("mouse_click", or whatever a file gave); a non-text value as JSON.
    std::string type_name() const;
    // The numeric `time`; NaN when the record has none.
    double time() const;

    bool has(std::string_view member) const;
    // An integer member (x, y, dx, dy); a real is truncated toward zero.
    std::optional<std::int64_t> get_int(std::string_view member) const;
    // A numeric member as a real; nullopt when absent or not a number.
    std::optional<double> get_real(std::string_view member) const;
    std::optional<std::string> get_string(std::string_view member) const;
    // A member's truth value: false, 0, "", null, [] and {} are false; absent gives nullopt.
    std::optional<bool> get_truth(std::string_view member) const;
    // A member's plain text for display: text as itself, other values as JSON; "" when absent.
    std::string member_text(std::string_view member) const;

    // The compact form, for the fast writer: the values of compact_layout(type()) by their
    // slots. Only meaningful when is_compact(); text() is the button of a click or the key of a
    // key record.
    bool is_compact() const { return !full_; }
    const Json* full() const { return full_.get(); }
    int integer(std::size_t slot) const { return ints_[slot]; }
    int x() const { return ints_[members::kX.slot]; }
    int y() const { return ints_[members::kY.slot]; }
    int dx() const { return ints_[members::kDx.slot]; }
    int dy() const { return ints_[members::kDy.slot]; }
    bool pressed() const { return pressed_; }
    const std::string& text() const { return text_; }

private:
    MacroEvent() = default;
    const Json* find(std::string_view member) const;
    // The member of a compact record's layout by that name; nullptr when it has none.
    const RecordMember* compact_member(std::string_view member) const;
    // Takes a member's value into the compact form; false when its kind does not fit.
    bool take(const RecordMember& member, const Json& value);

    double time_ = 0.0;
    std::array<std::int32_t, kIntegerSlots> ints_{};
    EventType type_ = EventType::Other;
    bool pressed_ = false;
    std::string text_;
    std::unique_ptr<Json> full_;
};

}  // namespace vo
