#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/base64.h"
#include "model/png_image.h"
#include "model/press_scene.h"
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

bool is_guard(const RecordMember& m) {
    return m.kind == MemberKind::Picture || m.kind == MemberKind::Place;
}

// A record of the type with every member of its table (or of its compact form), each a value of
// its kind, the integers all different; "gamepad" stands for a type the program does not know.
Json table_record(EventType type, bool compact_only = false) {
    Json j = Json::object();
    for (const RecordMember& m : compact_only ? compact_layout(type) : record_members(type)) {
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
            case MemberKind::Picture: {
                ScreenPatch patch{kPressPatchSize, kPressPatchSize, {}};
                patch.rgb.assign(kPressPatchSize * kPressPatchSize * 3, 0x7F);
                v = base64_encode(encode_png(patch));
                break;
            }
            case MemberKind::Place:
                v = {{"title", "ç\""}, {"class", "x"}, {"x", -1},
                     {"y", -2},        {"width", 3},   {"height", 4}};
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

// Records of a type the program does not know are never compact, nor those with members beyond
// the compact form; they go through the generic writer.
TEST_P(RecordTable, WhatTheWriterWritesEachReaderTakesBack) {
    for (const bool compact_only : {true, false}) {
        SCOPED_TRACE(compact_only ? "compact members" : "all members");
        const bool compact = GetParam() != EventType::Other &&
                             (compact_only || compact_layout(GetParam()).size() ==
                                                  record_members(GetParam()).size());
        const Json record = table_record(GetParam(), compact_only);
        const MacroEvent event = MacroEvent::from_json(record);
        EXPECT_EQ(event.is_compact(), compact);
        EXPECT_EQ(event.to_json().dump(), record.dump());
        const std::string text = macro_document_text({event});
        for (MacroReaderKind kind : readers()) {
            SCOPED_TRACE(reader_name(kind));
            const EventList back = parse_macro_text(text, text.size(), kind);
            ASSERT_EQ(back.size(), 1u);
            EXPECT_EQ(back[0].is_compact(), compact);
            EXPECT_EQ(back[0].to_json().dump(), record.dump());
            EXPECT_EQ(macro_document_text(back), text);
        }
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

// Read as a real, the digits would be written back changed. The replay guard's members are not
// read as numbers: there it is a value the guard does without.
TEST_P(RecordTable, AnIntegerBeyondSixtyFourBitsInAnyOfItsReadMembersIsRefused) {
    for (const RecordMember& m : record_members(GetParam())) {
        SCOPED_TRACE(std::string(m.name));
        Json record = table_record(GetParam());
        record[std::string(m.name)] = "WIDE";
        std::string text = "[" + record.dump() + "]";
        text.replace(text.find("\"WIDE\""), 6, "99999999999999999999999999");
        EXPECT_EQ(refusals(text),
                  each_reader(is_guard(m) ? ""
                                          : "O campo \"" + std::string(m.name) +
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

std::string picture_text(int width, int height) {
    ScreenPatch patch{width, height, {}};
    for (int i = 0; i < width * height * 3; ++i) patch.rgb.push_back(static_cast<std::uint8_t>(i));
    return base64_encode(encode_png(patch));
}

// Whatever a press's "screen" and "window" hold, the file loads and is written back as it was;
// only the values the replay can use come out of them.
TEST(RecordTableGuard, APressLoadsWhateverItsPictureAndWindowHold) {
    const std::string good_screen = "\"" + picture_text(48, 48) + "\"";
    const std::string good_window =
        R"({"title": "Relatório — Bloco de notas ✓ 日本語 🙂", "class": "notepad.exe", "x": -8, "y": 20, "width": 640, "height": 480})";
    std::string damaged = *base64_decode(picture_text(48, 48));
    damaged[damaged.size() - 20] ^= 1;  // inside the data: its checksum no longer agrees
    const struct {
        std::string screen, window;
        bool screen_used, window_used;
    } rows[] = {
        {good_screen, good_window, true, true},
        {"5", "\"x\"", false, false},
        {"null", "[]", false, false},
        {"true", "5", false, false},
        {"[]", "{}", false, false},
        {"{}", R"({"title": "a", "x": 1, "y": 2, "width": 3, "height": 4})", false, false},
        {"\"not base64!\"",
         R"({"title": 5, "class": "c", "x": 1, "y": 2, "width": 3, "height": 4})", false, false},
        {"\"QUJD\"",  // "ABC"
         R"({"title": "t", "class": "c", "x": 1.5, "y": 2, "width": 3, "height": 4})", false,
         false},
        {"\"" + picture_text(47, 48) + "\"",
         R"({"title": "t", "class": "c", "x": 1, "y": 2, "width": 0, "height": 4})", false, false},
        {"\"" + picture_text(24, 24) + "\"",
         R"({"title": "t", "class": "c", "x": 3000000000, "y": 2, "width": 3, "height": 4})", false,
         false},
        {"\"" + base64_encode(damaged) + "\"",
         R"({"title": "t", "class": "c", "x": 1, "y": 2, "width": 3, "height": 99999999999999999999999})",
         false, false},
        {"\"" + std::string(kMaxScreenText + 4, 'A') + "\"",
         R"({"title": "t", "class": "c", "x": 1, "y": 2, "width": 3, "height": 4, "more": [1]})",
         false, true},
        {"99999999999999999999999", good_window, false, true},
        {"\"" + picture_text(48, 48).substr(4) + "\"", R"({"w": {"w": {"w": [[[]]]}}})", false,
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.screen.substr(0, 40) + " / " + row.window);
        const std::string input =
            R"([{"type": "mouse_click", "time": 1.0, "x": 1, "y": 2, "button": "left", "pressed": true, "screen": )" +
            row.screen + R"(, "window": )" + row.window + "}]";
        for (MacroReaderKind kind : readers()) {
            SCOPED_TRACE(reader_name(kind));
            const EventList events = parse_macro_text(input, input.size(), kind);
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].type(), EventType::MouseClick);
            EXPECT_EQ(events[0].get_int("x"), 1);
            EXPECT_EQ(recorded_screen(events[0]).has_value(), row.screen_used);
            EXPECT_EQ(recorded_window(events[0]).has_value(), row.window_used);
            const std::string text = macro_document_text(events);
            for (MacroReaderKind again : readers())
                EXPECT_EQ(macro_document_text(parse_macro_text(text, text.size(), again)), text);
        }
    }
}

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
