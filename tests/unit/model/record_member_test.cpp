#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "model/record_member.h"

namespace vo {
namespace {

constexpr EventType kAllTypes[] = {EventType::MouseClick, EventType::MouseScroll,
                                   EventType::MouseMove,  EventType::KeyPress,
                                   EventType::KeyRelease, EventType::Other};

// Two members of one type in the same place of the compact form would overwrite each other.
TEST(RecordMember, EachCompactMemberOfATypeHasAPlaceOfItsOwn) {
    for (EventType type : kAllTypes) {
        std::set<std::pair<MemberKind, int>> places;
        for (const RecordMember& m : compact_layout(type))
            EXPECT_TRUE(places.emplace(m.kind, m.slot).second)
                << event_type_name(type) << " " << m.name;
    }
}

// The editor shows one field per name whatever types share it, and loading names one member.
TEST(RecordMember, ANameMeansTheSameMemberInEveryType) {
    std::map<std::string_view, const RecordMember*> first;
    std::map<int, std::string_view> rows;
    for (EventType type : kAllTypes) {
        for (const RecordMember& m : record_members(type)) {
            SCOPED_TRACE(std::string(event_type_name(type)) + " " + std::string(m.name));
            const auto [it, added] = first.emplace(m.name, &m);
            const RecordMember& f = *it->second;
            EXPECT_EQ(m.kind, f.kind);
            EXPECT_EQ(m.slot, f.slot);
            EXPECT_EQ(m.required, f.required);
            EXPECT_EQ(m.editor.widget, f.editor.widget);
            EXPECT_EQ(m.editor.label, f.editor.label);
            EXPECT_EQ(m.editor.row, f.editor.row);
            if (m.editor.widget != EditorWidget::None) {
                EXPECT_EQ(rows.emplace(m.editor.row, m.name).first->second, m.name);
            }
        }
    }
}

TEST(RecordMember, TypesKeepTheirHeadAndCompactMembersFirst) {
    for (EventType type : kAllTypes) {
        const auto all = record_members(type);
        ASSERT_GE(all.size(), 2u);
        EXPECT_EQ(all[0].name, "type");
        EXPECT_EQ(all[1].name, "time");
        const auto compact = compact_layout(type);
        for (std::size_t i = compact.size(); i < all.size(); ++i)
            EXPECT_FALSE(all[i].compact) << all[i].name;
    }
}

}  // namespace
}  // namespace vo
