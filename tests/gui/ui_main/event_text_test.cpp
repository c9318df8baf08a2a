#include <gtest/gtest.h>

#include "ui/event_text.h"

namespace vo::ui {
namespace {

struct TextCase {
    const char* name;
    MacroEvent event;
    const char* type;
    const char* details;
    const char* time;
};

MacroEvent from(const char* json) {
    return MacroEvent::from_json(Json::parse(json));
}

class EventTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(EventTextTest, ShowsTypeDetailsAndTime) {
    const TextCase& c = GetParam();
    EXPECT_EQ(_pretty_type(c.event).toStdString(), c.type);
    EXPECT_EQ(_pretty_details(c.event).toStdString(), c.details);
    EXPECT_EQ(time_text(c.event).toStdString(), c.time);
}

INSTANTIATE_TEST_SUITE_P(
    Records, EventTextTest,
    ::testing::Values(
        TextCase{"ClickPress", MacroEvent::click(1.23456, 10, 20, "left", true), "🖱  Clique",
                 "Press left  →  X:10  Y:20", "1.235"},
        TextCase{"ClickRelease", MacroEvent::click(0.0, -5, 6, "right", false), "🖱  Clique",
                 "Release right  →  X:-5  Y:6", "0.000"},
        // A loaded click with an extra member is held in full form: same texts.
        TextCase{"ClickFullForm",
                 from(R"({"type":"mouse_click","time":2,"x":1,"y":2,"button":"middle",)"
                      R"("pressed":true,"note":"x"})"),
                 "🖱  Clique", "Press middle  →  X:1  Y:2", "2.000"},
        TextCase{"Scroll", MacroEvent::scroll(0.5, 3, 4, 1, -2), "🖱  Scroll",
                 "dx:1  dy:-2  em X:3  Y:4", "0.500"},
        TextCase{"ScrollWithoutSteps", from(R"({"type":"mouse_scroll","time":0.25,"x":3,"y":4})"),
                 "🖱  Scroll", "dx:0  dy:0  em X:3  Y:4", "0.250"},
        TextCase{"ScrollWithoutDx", from(R"({"type":"mouse_scroll","time":1,"x":3,"y":4,"dy":-1})"),
                 "🖱  Scroll", "dx:0  dy:-1  em X:3  Y:4", "1.000"},
        TextCase{"Move", MacroEvent::move(10.0004, 7, 8), "🖱  Mover", "X:7  Y:8", "10.000"},
        TextCase{"KeyPress", MacroEvent::key(EventType::KeyPress, 3.0, "ç"), "⌨  Tecla ↓",
                 "tecla: ç", "3.000"},
        TextCase{"KeyRelease", MacroEvent::key(EventType::KeyRelease, 3.1, "Key.esc"), "⌨  Tecla ↑",
                 "tecla: Key.esc", "3.100"},
        // Dead keys, key codes and texts the replay skips are shown as stored.
        TextCase{"DeadKey", MacroEvent::key(EventType::KeyPress, 1.0, "Key.dead_acute"),
                 "⌨  Tecla ↓", "tecla: Key.dead_acute", "1.000"},
        TextCase{"KeyCode", MacroEvent::key(EventType::KeyPress, 1.0, "<x11:148>"), "⌨  Tecla ↓",
                 "tecla: <x11:148>", "1.000"},
        TextCase{"MalformedKeyCode", MacroEvent::key(EventType::KeyPress, 1.0, "<x11:zz>"),
                 "⌨  Tecla ↓", "tecla: <x11:zz>", "1.000"},
        TextCase{"UnknownKeyName", MacroEvent::key(EventType::KeyRelease, 1.0, "Key.dead_nada"),
                 "⌨  Tecla ↑", "tecla: Key.dead_nada", "1.000"},
        TextCase{"KeyWithoutKey", from(R"({"type":"key_press","time":1.5})"), "⌨  Tecla ↓",
                 "tecla: ", "1.500"},
        TextCase{"UnknownType", from(R"({"type":"gamepad_button","time":4,"key":"A"})"),
                 "gamepad_button", "tecla: A", "4.000"},
        TextCase{"UnknownTypeWithoutKey", from(R"({"type":"pause","time":0.1234})"), "pause",
                 "tecla: ", "0.123"},
        // A time that is not a number is shown as the file wrote it.
        TextCase{"TextTime", from(R"({"type":"mouse_move","time":"soon","x":1,"y":2})"),
                 "🖱  Mover", "X:1  Y:2", "soon"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vo::ui
