#include <gtest/gtest.h>

#include <cmath>

#include "model/macro_event.h"

namespace vo {
namespace {

Json parse(const char* text) {
    return Json::parse(text);
}

TEST(MacroEvent, RecordsTheProgramMakesAreCompactAndInOrder) {
    const MacroEvent click = MacroEvent::click(1.25, 10, 20, "left", true);
    EXPECT_TRUE(click.is_compact());
    EXPECT_EQ(click.to_json().dump(),
              R"({"type":"mouse_click","time":1.25,"x":10,"y":20,"button":"left","pressed":true})");
    EXPECT_EQ(MacroEvent::scroll(0.5, 1, 2, 0, -1).to_json().dump(),
              R"({"type":"mouse_scroll","time":0.5,"x":1,"y":2,"dx":0,"dy":-1})");
    EXPECT_EQ(MacroEvent::move(0.5, 3, 4).to_json().dump(),
              R"({"type":"mouse_move","time":0.5,"x":3,"y":4})");
    EXPECT_EQ(MacroEvent::key(EventType::KeyRelease, 2.0, "ç").to_json().dump(),
              R"({"type":"key_release","time":2.0,"key":"ç"})");
}

TEST(MacroEvent, UsualRecordsFromFilesAreCompact) {
    const char* usual[] = {
        R"({"type":"mouse_click","time":1.5,"x":1,"y":2,"button":"right","pressed":false})",
        R"({"type":"mouse_scroll","time":1.5,"x":1,"y":2,"dx":-1,"dy":1})",
        R"({"type":"mouse_move","time":0.0,"x":-5,"y":2})",
        R"({"type":"key_press","time":0.1,"key":"Key.f8"})",
    };
    for (const char* text : usual) {
        const MacroEvent e = MacroEvent::from_json(parse(text));
        EXPECT_TRUE(e.is_compact()) << text;
        EXPECT_EQ(e.to_json().dump(), parse(text).dump()) << text;
    }
}

TEST(MacroEvent, UnusualRecordsKeepEveryMemberInPlace) {
    const char* unusual[] = {
        R"({"type":"mouse_click","time":1.5,"x":1,"note":"hi","y":2,"button":"left","pressed":true})",
        R"({"time":1.5,"type":"mouse_move","x":1,"y":2})",           // another order
        R"({"type":"mouse_move","time":5,"x":1,"y":2})",             // integer time stays 5
        R"({"type":"mouse_move","time":1.0,"x":1.5,"y":2})",         // real coordinate
        R"({"type":"mouse_move","time":1.0,"x":4294967296,"y":2})",  // beyond 32 bits
        R"({"type":"mouse_scroll","time":1.0,"x":1,"y":2,"dy":1})",  // no dx
        R"({"type":"gamepad","time":1.0,"stick":[1,2]})",            // a type of a later format
        R"({"type":"key_press","time":1.0,"key":7})",
    };
    for (const char* text : unusual) {
        const MacroEvent e = MacroEvent::from_json(parse(text));
        EXPECT_FALSE(e.is_compact()) << text;
        EXPECT_EQ(e.to_json().dump(), parse(text).dump()) << text;
    }
}

TEST(MacroEvent, AccessorsOnBothForms) {
    const MacroEvent full =
        MacroEvent::from_json(parse(R"({"type":"gamepad","time":2,"x":"abc","n":null})"));
    EXPECT_EQ(full.type(), EventType::Other);
    EXPECT_EQ(full.type_name(), "gamepad");
    EXPECT_EQ(full.time(), 2.0);
    EXPECT_EQ(full.member_text("x"), "abc");
    EXPECT_EQ(full.member_text("absent"), "");
    EXPECT_EQ(full.get_int("x"), std::nullopt);
    EXPECT_EQ(full.get_truth("n"), false);
    EXPECT_EQ(full.get_truth("absent"), std::nullopt);

    const MacroEvent scroll =
        MacroEvent::from_json(parse(R"({"type":"mouse_scroll","time":1.0,"x":1,"y":2,"dy":-3})"));
    EXPECT_EQ(scroll.type(), EventType::MouseScroll);
    EXPECT_EQ(scroll.get_int("dy"), -3);
    EXPECT_EQ(scroll.get_int("dx"), std::nullopt);
    EXPECT_FALSE(scroll.has("dx"));

    const MacroEvent click = MacroEvent::click(0.5, 7, 8, "middle", false);
    EXPECT_EQ(click.get_string("button"), "middle");
    EXPECT_EQ(click.get_truth("pressed"), false);
    EXPECT_EQ(click.get_int("x"), 7);
    EXPECT_EQ(click.member_text("time"), "0.5");
    EXPECT_FALSE(click.has("key"));

    EXPECT_TRUE(std::isnan(MacroEvent::from_json(parse(R"({"type":"mouse_move"})")).time()));
}

TEST(MacroEvent, CopiesAreDeep) {
    MacroEvent original = MacroEvent::from_json(parse(R"({"type":"x","time":1.0,"list":[1,2]})"));
    MacroEvent copy = original;
    copy = MacroEvent::from_json(parse(R"({"type":"y","time":3.0})"));
    EXPECT_EQ(original.type_name(), "x");
    MacroEvent second = original;
    EXPECT_NE(second.full(), original.full());
    EXPECT_EQ(second.to_json(), original.to_json());
}

}  // namespace
}  // namespace vo
