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
    // text. The members of its type that the form does not show (a press's picture) are kept.
    static EventFields from_event(const std::optional<MacroEvent>& event);

    // A fresh record with exactly its type's members, in the usual order; nullopt when a
    // number the type uses does not parse. Fields of the other types are not looked at. The
    // members kept from the record the fields came from go with it while the type has them.
    std::optional<MacroEvent> to_event() const;

    const std::string& text(const RecordMember& member) const;
    void set_text(const RecordMember& member, std::string text);

private:
    std::vector<std::string> texts_;
    Json kept_ = Json::object();  // the members not shown, by name
};

}  // namespace vo::ui
