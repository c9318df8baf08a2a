#include "ui/event_parsing.h"

#include <algorithm>
#include <array>

#include "model/number_text.h"

namespace vo::ui {
namespace {

constexpr std::size_t kRowCount = [] {
    std::size_t n = 0;
    for (EventType type : kKnownEventTypes)
        for (const RecordMember& m : record_members(type))
            if (m.editor.widget != EditorWidget::None)
                n = std::max<std::size_t>(n, m.editor.row + 1);
    return n;
}();

constexpr std::array<const RecordMember*, kRowCount> kRows = [] {
    std::array<const RecordMember*, kRowCount> rows{};
    for (EventType type : kKnownEventTypes)
        for (const RecordMember& m : record_members(type))
            if (m.editor.widget != EditorWidget::None && !rows[m.editor.row])
                rows[m.editor.row] = &m;
    return rows;
}();

static_assert(std::find(kRows.begin(), kRows.end(), nullptr) == kRows.end(),
              "the form has a row without a field");

}  // namespace

std::span<const RecordMember* const> EventFields::rows() {
    return kRows;
}

bool EventFields::uses(std::string_view type, const RecordMember& member) {
    const auto members = record_members(event_type_from_name(type));
    return std::any_of(members.begin(), members.end(),
                       [&](const RecordMember& m) { return m.name == member.name; });
}

EventFields::EventFields() {
    texts_.reserve(kRows.size());
    for (const RecordMember* m : kRows) texts_.emplace_back(m->editor.initial);
}

const std::string& EventFields::text(const RecordMember& member) const {
    return texts_.at(member.editor.row);
}

void EventFields::set_text(const RecordMember& member, std::string text) {
    texts_.at(member.editor.row) = std::move(text);
}

EventFields EventFields::from_event(const std::optional<MacroEvent>& event) {
    EventFields f;
    if (!event) return f;
    const MacroEvent& e = *event;
    if (const Json* full = e.full(); full && full->is_object())
        for (const RecordMember& m : record_members(e.type()))
            if (m.editor.widget == EditorWidget::None)
                if (const auto it = full->find(m.name); it != full->end())
                    f.kept_[std::string(m.name)] = *it;
    for (const RecordMember* m : kRows) {
        if (!e.has(m->name)) continue;
        if (m->kind == MemberKind::Truth)
            f.set_text(*m, *e.get_truth(m->name) ? "true" : "false");
        else
            f.set_text(*m, e.member_text(m->name));
    }
    return f;
}

std::optional<MacroEvent> EventFields::to_event() const {
    const std::string& type = text(members::kType);
    EventType kind = event_type_from_name(type);
    // A type the program does not know is saved with the key typed, as a key record.
    if (kind == EventType::Other) kind = EventType::KeyPress;

    Json record = Json::object();
    for (const RecordMember& m : record_members(kind)) {
        if (m.editor.widget == EditorWidget::None) {
            if (const auto it = kept_.find(m.name); it != kept_.end())
                record[std::string(m.name)] = *it;
            continue;
        }
        const std::string& field = text(m);
        Json& value = record[std::string(m.name)];
        switch (m.kind) {
            case MemberKind::Type:
            case MemberKind::Text:
                value = field;
                break;
            case MemberKind::Real: {
                const auto v = parse_real_text(field);
                if (!v) return std::nullopt;
                value = *v;
                break;
            }
            case MemberKind::Integer: {
                const auto v = parse_integer_text(field);
                if (!v) return std::nullopt;
                value = *v;
                break;
            }
            case MemberKind::Truth:
                value = field == "true";
                break;
            case MemberKind::Picture:  // not shown
            case MemberKind::Place:
                break;
        }
    }
    return MacroEvent::from_json(std::move(record));
}

}  // namespace vo::ui
