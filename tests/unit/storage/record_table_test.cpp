#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/record_member.h"
#include "storage/macro_file.h"
#include "storage/macro_reader.h"

namespace vo {
namespace {

// The record table drives the readers' checks, the compact form, its writer and the fast
// reader. Each record type's rows are taken from the table, so that a member added to it is
// covered here too.

std::vector<MacroReaderKind> readers() {
    std::vector<MacroReaderKind> kinds;
    for (auto k : {MacroReaderKind::Simdjson, MacroReaderKind::Sax})
        if (macro_reader_available(k)) kinds.push_back(k);
    return kinds;
}

const char* reader_name(MacroReaderKind kind) {
    return kind == MacroReaderKind::Simdjson ? "simdjson" : "sax";
}

// A record of the type with every member of its table, each a value of its kind, the integers
// all different; "gamepad" stands for a type the program does not know.
Json table_record(EventType type) {
    Json j = Json::object();
    for (const RecordMember& m : record_members(type)) {
        Json& v = j[std::string(m.name)];
        switch (m.kind) {
            case MemberKind::Type:
                v = type == EventType::Other ? "gamepad" : std::string(event_type_name(type));
                break;
            case MemberKind::Real:
                v = 1.25;
                break;
            case MemberKind::Integer:
                v = -10 - m.slot;
                break;
            case MemberKind::Text:
                v = "ç\"";
                break;
            case MemberKind::Truth:
                v = false;
                break;
        }
    }
    return j;
}

// The refusal message of each reader for a document; "" when it loads.
std::vector<std::string> refusals(const std::string& text) {
    std::vector<std::string> out;
    for (MacroReaderKind kind : readers()) {
        try {
            (void)parse_macro_text(text, text.size(), kind);
            out.emplace_back();
        } catch (const MacroFileError& e) {
            out.emplace_back(e.what());
        }
    }
    return out;
}

std::vector<std::string> each_reader(const std::string& message) {
    return std::vector<std::string>(readers().size(), message);
}

class RecordTable : public testing::TestWithParam<EventType> {};

// Records of a type the program does not know are never compact, and go through the generic
// writer.
TEST_P(RecordTable, WhatTheWriterWritesEachReaderTakesBackCompact) {
    const bool known = GetParam() != EventType::Other;
    const Json record = table_record(GetParam());
    const MacroEvent event = MacroEvent::from_json(record);
    EXPECT_EQ(event.is_compact(), known);
    EXPECT_EQ(event.to_json().dump(), record.dump());
    const std::string text = macro_document_text({event});
    for (MacroReaderKind kind : readers()) {
        SCOPED_TRACE(reader_name(kind));
        const EventList back = parse_macro_text(text, text.size(), kind);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].is_compact(), known);
        EXPECT_EQ(back[0].to_json().dump(), record.dump());
        EXPECT_EQ(macro_document_text(back), text);
    }
}

TEST_P(RecordTable, ARecordWithoutARequiredMemberIsRefusedAndWithoutAnyOtherLoads) {
    for (const RecordMember& m : record_members(GetParam())) {
        SCOPED_TRACE(std::string(m.name));
        Json record = table_record(GetParam());
        record.erase(std::string(m.name));
        const std::string text = "[" + record.dump() + "]";
        EXPECT_EQ(refusals(text), each_reader(m.required ? "O evento 1 não tem o campo \"" +
                                                               std::string(m.name) + "\"."
                                                         : ""));
    }
}

// Read as a real, the digits would be written back changed.
TEST_P(RecordTable, AnIntegerBeyondSixtyFourBitsInAnyOfItsMembersIsRefused) {
    for (const RecordMember& m : record_members(GetParam())) {
        SCOPED_TRACE(std::string(m.name));
        Json record = table_record(GetParam());
        record[std::string(m.name)] = "WIDE";
        std::string text = "[" + record.dump() + "]";
        text.replace(text.find("\"WIDE\""), 6, "99999999999999999999999999");
        EXPECT_EQ(refusals(text), each_reader("O campo \"" + std::string(m.name) +
                                              "\" do evento 1 é um número fora do intervalo."));
    }
}

INSTANTIATE_TEST_SUITE_P(Types, RecordTable,
                         testing::Values(EventType::MouseClick, EventType::MouseScroll,
                                         EventType::MouseMove, EventType::KeyPress,
                                         EventType::KeyRelease, EventType::Other),
                         [](const testing::TestParamInfo<EventType>& info) {
                             const std::string_view name = event_type_name(info.param);
                             return name.empty() ? std::string("other") : std::string(name);
                         });

// Loading checks "time", "type", then a click's "pressed", "button", "x", "y".
TEST(RecordTableOrder, OfSeveralMissingMembersTheFirstCheckedIsNamed) {
    const struct {
        const char* input;
        const char* named;
    } rows[] = {
        {R"([{"x": 1}])", "time"},
        {R"([{"type": "mouse_click"}])", "time"},
        {R"([{"type": "mouse_click", "time": 1.0}])", "pressed"},
        {R"([{"type": "mouse_click", "time": 1.0, "pressed": true}])", "button"},
        {R"([{"type": "mouse_click", "time": 1.0, "pressed": true, "button": "left"}])", "x"},
        {R"([{"type": "mouse_scroll", "time": 1.0}])", "x"},
        {R"([{"type": "mouse_move", "time": 1.0, "x": 1}])", "y"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.input);
        EXPECT_EQ(refusals(row.input),
                  each_reader("O evento 1 não tem o campo \"" + std::string(row.named) + "\"."));
    }
}

}  // namespace
}  // namespace vo
