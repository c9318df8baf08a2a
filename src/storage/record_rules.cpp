#include "storage/record_rules.h"

#include <algorithm>
#include <array>

#include "model/wide_integer.h"

namespace vo {
namespace {

MacroFileError missing(std::size_t number, std::string_view member) {
    return MacroFileError("O evento " + std::to_string(number) + " não tem o campo \"" +
                          std::string(member) + "\".");
}

// Every type's members, each name once, in the order the types first have them: the members the
// program reads, as opposed to those it only keeps. The replay guard's are left out: whatever
// they hold, the guard does without them and the record loads.
struct ReadMembers {
    std::array<std::string_view, 32> names{};
    std::size_t size = 0;
};

constexpr ReadMembers read_members() {
    ReadMembers r;
    for (EventType type : kKnownEventTypes) {
        for (const RecordMember& m : record_members(type)) {
            if (m.kind == MemberKind::Picture || m.kind == MemberKind::Place) continue;
            const auto end = r.names.begin() + static_cast<std::ptrdiff_t>(r.size);
            if (std::find(r.names.begin(), end, m.name) == end) r.names.at(r.size++) = m.name;
        }
    }
    return r;
}

constexpr ReadMembers kReadMembers = read_members();

// The members a loaded record of a type must have, in the order they are checked.
struct RequiredMembers {
    std::array<const RecordMember*, 16> members{};
    std::size_t size = 0;
};

constexpr RequiredMembers required_members(EventType type) {
    RequiredMembers r;
    for (const RecordMember& m : record_members(type))
        if (m.required) r.members.at(r.size++) = &m;
    std::sort(
        r.members.begin(), r.members.begin() + static_cast<std::ptrdiff_t>(r.size),
        [](const RecordMember* a, const RecordMember* b) { return a->required < b->required; });
    return r;
}

constexpr std::array<RequiredMembers, std::size(kKnownEventTypes) + 1> kRequired = [] {
    std::array<RequiredMembers, std::size(kKnownEventTypes) + 1> all;
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = required_members(static_cast<EventType>(i));
    return all;
}();
static_assert(static_cast<std::size_t>(EventType::Other) == std::size(kKnownEventTypes));

// A compact record has every member loading requires (its real is a number), so only the full
// ones need looking at.
constexpr bool compact_records_pass() {
    for (std::size_t i = 0; i < kRequired.size(); ++i) {
        const auto layout = compact_layout(static_cast<EventType>(i));
        for (std::size_t r = 0; r < kRequired[i].size; ++r)
            if (std::find_if(layout.begin(), layout.end(), [&](const RecordMember& m) {
                    return m.name == kRequired[i].members[r]->name;
                }) == layout.end())
                return false;
    }
    return true;
}
static_assert(compact_records_pass());

}  // namespace

void check_record(const MacroEvent& event, std::size_t number) {
    // The readers keep an integer too wide for 64 bits as its digits; read as a real it would be
    // written back changed.
    if (const Json* full = event.full(); full && full->is_object())
        for (std::size_t i = 0; i < kReadMembers.size; ++i)
            if (const auto it = full->find(kReadMembers.names[i]);
                it != full->end() && wide_integer_digits(*it))
                throw MacroFileError("O campo \"" + std::string(kReadMembers.names[i]) +
                                     "\" do evento " + std::to_string(number) +
                                     " é um número fora do intervalo.");
    if (event.is_compact()) return;
    const RequiredMembers& required = kRequired[static_cast<std::size_t>(event.type())];
    for (std::size_t i = 0; i < required.size; ++i) {
        const RecordMember& m = *required.members[i];
        if (!event.has(m.name)) throw missing(number, m.name);
        if (m.kind == MemberKind::Real && !event.get_real(m.name))
            throw MacroFileError("O campo \"" + std::string(m.name) + "\" do evento " +
                                 std::to_string(number) + " não é um número.");
    }
}

MacroFileError not_json_error(std::string_view cause) {
    return MacroFileError("O arquivo não é um JSON válido: " + std::string(cause) + ".");
}

MacroFileError not_json_error_at(std::string_view cause, std::string_view text,
                                 std::size_t offset) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const std::size_t line =
        1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t line_start = before.rfind('\n');
    const std::string_view in_line =
        line_start == std::string_view::npos ? before : before.substr(line_start + 1);
    // Columns count characters, not bytes.
    std::size_t column = 1;
    for (unsigned char c : in_line)
        if ((c & 0xC0) != 0x80) ++column;
    return MacroFileError("O arquivo não é um JSON válido: " + std::string(cause) + " (linha " +
                          std::to_string(line) + ", coluna " + std::to_string(column) + ").");
}

MacroFileError no_event_list_error() {
    return MacroFileError("O arquivo não contém uma lista de eventos.");
}

MacroFileError not_an_object_error(std::size_t number) {
    return MacroFileError("O evento " + std::to_string(number) + " não é um objeto.");
}

MacroFileError invalid_utf8_error() {
    return MacroFileError("O arquivo não é um texto UTF-8 válido.");
}

}  // namespace vo
