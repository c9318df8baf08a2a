#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace vo {

enum class EventType : unsigned char {
    MouseClick,
    MouseScroll,
    MouseMove,
    KeyPress,
    KeyRelease,
    Other
};

// The five types the program knows and their names, in the order the editor offers them.
inline constexpr EventType kKnownEventTypes[] = {EventType::MouseClick, EventType::MouseScroll,
                                                 EventType::MouseMove, EventType::KeyPress,
                                                 EventType::KeyRelease};
inline constexpr std::string_view kEventTypeNames[] = {"mouse_click", "mouse_scroll", "mouse_move",
                                                       "key_press", "key_release"};

// "mouse_click", "mouse_scroll", "mouse_move", "key_press", "key_release"; empty for Other.
std::string_view event_type_name(EventType type);
// Other for any text that is not one of the five.
EventType event_type_from_name(std::string_view name);

// How a member's value is read, held in the compact form and written.
enum class MemberKind : unsigned char {
    Type,     // the record's type, as text
    Real,     // a JSON real; the compact form takes no integer here (5 stays 5, not 5.0)
    Integer,  // a JSON integer; the compact form holds 32 bits
    Text,
    Truth,  // true or false
    // The replay guard's members, never compact: a value that is not of its kind is kept as it
    // is and only leaves the guard without it, never refuses the record.
    Picture,  // text: base64 of a PNG
    Place,    // an object: "title", "class", "x", "y", "width", "height"
};

// How the editor shows a member.
enum class EditorWidget : unsigned char {
    None,    // not shown
    Entry,   // a text entry
    Choice,  // a drop-down of `choices`; a loaded record's other text is added to it
    Check,   // a check box captioned with the label, on a row with no label
};

struct EditorField {
    EditorWidget widget = EditorWidget::None;
    std::string_view label;    // UTF-8
    std::string_view initial;  // a new record's value; "true" or "false" for a check box
    std::span<const std::string_view> choices = {};
    // The form's rows, 0 at the top: one per member name, whatever types share it.
    std::uint8_t row = 0;
};

// One member of a record type: how loading checks it, how the compact form holds and writes it,
// how the editor shows it.
struct RecordMember {
    std::string_view name;
    MemberKind kind = MemberKind::Text;
    // Where the compact form holds the value among those of its kind: x is the integer 0.
    std::uint8_t slot = 0;
    // 0: a loaded record may lack it. Otherwise loading refuses a record without it (a Real
    // must also be a number); of several missing, the lowest number is named.
    std::uint8_t required = 0;
    // Held and written in the compact form; a record carrying a member that is not keeps its
    // whole member list. The compact members come first in a type's table.
    bool compact = true;
    EditorField editor;
};

// The compact form holds this many integers.
inline constexpr std::size_t kIntegerSlots = 4;

// Each member described once; the types' tables below list the ones each type has, so a member
// several types share is one field in the editor.
namespace members {

inline constexpr std::string_view kButtonChoices[] = {"left", "right", "middle"};

inline constexpr RecordMember kType{
    .name = "type",
    .kind = MemberKind::Type,
    .required = 2,
    .editor = {EditorWidget::Choice, "Tipo", "mouse_click", kEventTypeNames, 0}};
inline constexpr RecordMember kTime{.name = "time",
                                    .kind = MemberKind::Real,
                                    .required = 1,
                                    .editor = {EditorWidget::Entry, "Tempo (s)", "0.0", {}, 1}};
inline constexpr RecordMember kX{.name = "x",
                                 .kind = MemberKind::Integer,
                                 .slot = 0,
                                 .required = 5,
                                 .editor = {EditorWidget::Entry, "X", "0", {}, 2}};
inline constexpr RecordMember kY{.name = "y",
                                 .kind = MemberKind::Integer,
                                 .slot = 1,
                                 .required = 6,
                                 .editor = {EditorWidget::Entry, "Y", "0", {}, 3}};
inline constexpr RecordMember kButton{
    .name = "button",
    .kind = MemberKind::Text,
    .required = 4,
    .editor = {EditorWidget::Choice, "Botão", "left", kButtonChoices, 4}};
inline constexpr RecordMember kPressed{
    .name = "pressed",
    .kind = MemberKind::Truth,
    .required = 3,
    .editor = {EditorWidget::Check, "Pressionado", "true", {}, 5}};
inline constexpr RecordMember kKey{
    .name = "key", .kind = MemberKind::Text, .editor = {EditorWidget::Entry, "Tecla", "", {}, 6}};
inline constexpr RecordMember kDx{.name = "dx",
                                  .kind = MemberKind::Integer,
                                  .slot = 2,
                                  .editor = {EditorWidget::Entry, "Scroll dx", "0", {}, 7}};
inline constexpr RecordMember kDy{.name = "dy",
                                  .kind = MemberKind::Integer,
                                  .slot = 3,
                                  .editor = {EditorWidget::Entry, "Scroll dy", "0", {}, 8}};

// What a press looked at while it was recorded (the replay can wait for the screen to show it
// again and follow the window); not shown by the editor, which keeps them through an edit.
inline constexpr RecordMember kScreen{
    .name = "screen", .kind = MemberKind::Picture, .compact = false, .editor = {}};
inline constexpr RecordMember kWindow{
    .name = "window", .kind = MemberKind::Place, .compact = false, .editor = {}};

// Each type's members, in the order records have them.
inline constexpr RecordMember kClick[] = {kType,   kTime,    kX,      kY,
                                          kButton, kPressed, kScreen, kWindow};
inline constexpr RecordMember kScroll[] = {kType, kTime, kX, kY, kDx, kDy};
inline constexpr RecordMember kMove[] = {kType, kTime, kX, kY};
inline constexpr RecordMember kKeyRecord[] = {kType, kTime, kKey};
inline constexpr RecordMember kOther[] = {kType, kTime};

}  // namespace members

// The members of a record of this type, in their order: "type", "time", then the type's own
// ("x", "y", "button", "pressed" for a click). Just "type" and "time" for Other.
constexpr std::span<const RecordMember> record_members(EventType type) {
    switch (type) {
        case EventType::MouseClick:
            return members::kClick;
        case EventType::MouseScroll:
            return members::kScroll;
        case EventType::MouseMove:
            return members::kMove;
        case EventType::KeyPress:
        case EventType::KeyRelease:
            return members::kKeyRecord;
        case EventType::Other:
            break;
    }
    return members::kOther;
}

// The members a compact record of this type has, in their order.
constexpr std::span<const RecordMember> compact_layout(EventType type) {
    const auto all = record_members(type);
    std::size_t n = 0;
    while (n < all.size() && all[n].compact) ++n;
    return all.first(n);
}

}  // namespace vo
