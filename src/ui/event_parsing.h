#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/macro_event.h"

namespace vo::ui {

// The editor's fields as the user sees them: one text for each member the form shows, by the
// member's row; a check box's is "true" or "false".
class EventFields {
public:
    // The members the form shows, top first: those of every record type the editor shows, each
    // name once.
    static std::span<const RecordMember* const> rows();
    // Whether a type uses a member's field; the type and the time are always in use.
    static bool uses(std::string_view type, const RecordMember& member);

    // Every field at its initial value: a left-button press at (0, 0) at time 0.0.
    EventFields();

    // The fields of a record, each absent member taking its initial value; numbers in plain
    // text.
    static EventFields from_event(const std::optional<MacroEvent>& event);

    // A fresh record with exactly its type's members, in the usual order; nullopt when a
    // number the type uses does not parse. Fields of the other types are not looked at.
    std::optional<MacroEvent> to_event() const;

    const std::string& text(const RecordMember& member) const;
    void set_text(const RecordMember& member, std::string text);

private:
    std::vector<std::string> texts_;
};

}  // namespace vo::ui
