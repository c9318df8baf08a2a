#include "model/record_member.h"

namespace vo {
namespace {

// The compact form holds one real (the time), one text and one truth value.
constexpr bool slots_fit() {
    for (EventType type : kKnownEventTypes) {
        for (const RecordMember& m : compact_layout(type)) {
            if (m.kind == MemberKind::Integer ? m.slot >= kIntegerSlots : m.slot != 0) return false;
        }
    }
    return true;
}
static_assert(slots_fit());

}  // namespace

std::string_view event_type_name(EventType type) {
    const auto i = static_cast<std::size_t>(type);
    return i < std::size(kEventTypeNames) ? kEventTypeNames[i] : std::string_view{};
}

EventType event_type_from_name(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kEventTypeNames); ++i)
        if (kEventTypeNames[i] == name) return static_cast<EventType>(i);
    return EventType::Other;
}

}  // namespace vo
