#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_input.h"
#include "playback/dispatcher.h"

namespace vo {
namespace {

using Texts = std::vector<std::string>;

MacroEvent raw(const char* json) {
    return MacroEvent::from_json(Json::parse(json));
}

struct DispatchRow {
    const char* name;
    MacroEvent record;
    Texts calls;
};

TEST(Dispatcher, EachRecordKindBecomesItsSynthesiserCalls) {
    const DispatchRow rows[] = {
        {"click press",
         MacroEvent::click(0, 10, 20, "right", true),
         {"move 10,20", "button right down"}},
        {"click release",
         MacroEvent::click(0, 5, 6, "left", false),
         {"move 5,6", "button left up"}},
        {"a further button keeps its name",
         MacroEvent::click(0, 1, 2, "button12", true),
         {"move 1,2", "button button12 down"}},
        {"the highest further button",
         MacroEvent::click(0, 1, 2, "button255", false),
         {"move 1,2", "button button255 up"}},
        {"unknown button acts on the left one",
         MacroEvent::click(0, 1, 2, "thumb", true),
         {"move 1,2", "button left down"}},
        {"a button number no platform has",
         MacroEvent::click(0, 1, 2, "button256", true),
         {"move 1,2", "button left down"}},
        {"a button name with more after the number",
         MacroEvent::click(0, 1, 2, "button1x", true),
         {"move 1,2", "button left down"}},
        {"button0", MacroEvent::click(0, 1, 2, "button0", true), {"move 1,2", "button left down"}},
        {"truthy pressed",
         raw(R"({"type":"mouse_click","time":0,"x":1,"y":2,"button":"x1","pressed":1})"),
         {"move 1,2", "button x1 down"}},
        {"a press with a picture and window of no use",
         raw(R"({"type":"mouse_click","time":0,"x":1,"y":2,"button":"left","pressed":true,"screen":5,"window":"w"})"),
         {"move 1,2", "button left down"}},
        {"click without a button",
         raw(R"({"type":"mouse_click","time":0,"x":1,"y":2,"pressed":true})"),
         {}},
        {"click without x",
         raw(R"({"type":"mouse_click","time":0,"y":2,"button":"left","pressed":true})"),
         {}},
        {"scroll", MacroEvent::scroll(0, 3, 4, -1, 2), {"move 3,4", "scroll -1,2"}},
        {"scroll without dx",
         raw(R"({"type":"mouse_scroll","time":0,"x":3,"y":4,"dy":-1})"),
         {"move 3,4", "scroll 0,-1"}},
        {"scroll with text dy",
         raw(R"({"type":"mouse_scroll","time":0,"x":3,"y":4,"dy":"up"})"),
         {}},
        {"move", MacroEvent::move(0, 7, 8), {"move 7,8"}},
        {"real coordinates truncate",
         raw(R"({"type":"mouse_move","time":0,"x":7.9,"y":-8.9})"),
         {"move 7,-8"}},
        {"character key", MacroEvent::key(EventType::KeyPress, 0, "ç"), {"key ç down"}},
        {"special key",
         MacroEvent::key(EventType::KeyRelease, 0, "Key.shift_r"),
         {"key Key.shift_r up"}},
        {"alias of a special key",
         MacroEvent::key(EventType::KeyPress, 0, "Key.alt"),
         {"key Key.alt_l down"}},
        {"AltGr is a key of its own",
         MacroEvent::key(EventType::KeyPress, 0, "Key.alt_gr"),
         {"key Key.alt_gr down"}},
        {"an older file's Right Alt",
         MacroEvent::key(EventType::KeyPress, 0, "Key.alt_r"),
         {"key Key.alt_r down"}},
        {"malformed key code", MacroEvent::key(EventType::KeyPress, 0, "<x11:zz>"), {}},
        {"unknown special key", MacroEvent::key(EventType::KeyPress, 0, "Key.hyper_9"), {}},
        {"key code of another platform", MacroEvent::key(EventType::KeyPress, 0, "<65>"), {}},
        {"key record without key", raw(R"({"type":"key_press","time":0})"), {}},
        {"key that is not text", raw(R"({"type":"key_press","time":0,"key":5})"), {}},
        {"unknown type", raw(R"({"type":"window_focus","time":0,"x":1,"y":1})"), {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        testing::FakeSynthesizer synth;
        Dispatcher dispatcher(synth);
        dispatcher._dispatch(row.record);
        EXPECT_EQ(synth.texts(), row.calls);
    }
}

struct DeadKeyRow {
    const char* name;
    std::vector<std::pair<const char*, bool>> keys;  // key text, press
    Texts calls;                                     // after release_all
};

// A dead key goes out with the key it accents; with nothing to accent it is never sent, so the
// receiving program is not left waiting to put an accent on the user's next key.
TEST(Dispatcher, DeadKeysGoOutOnlyWithTheKeyTheyAccent) {
    const DeadKeyRow rows[] = {
        {"dead key and letter",
         {{"Key.dead_acute", true}, {"Key.dead_acute", false}, {"e", true}, {"e", false}},
         {"key Key.dead_acute down", "key Key.dead_acute up", "key e down", "key e up"}},
        {"Shift for the capital, pressed after the dead key",
         {{"Key.dead_tilde", true},
          {"Key.dead_tilde", false},
          {"Key.shift", true},
          {"A", true},
          {"A", false},
          {"Key.shift", false}},
         {"key Key.dead_tilde down", "key Key.dead_tilde up", "key Key.shift down", "key A down",
          "key A up", "key Key.shift up"}},
        {"dead key twice: the accent on its own",
         {{"Key.dead_acute", true},
          {"Key.dead_acute", false},
          {"Key.dead_acute", true},
          {"Key.dead_acute", false},
          {" ", true}},
         {"key Key.dead_acute down", "key Key.dead_acute up", "key Key.dead_acute down",
          "key Key.dead_acute up", "key   down", "key   up"}},
        {"dead key still down when the letter comes",
         {{"Key.dead_grave", true}, {"a", true}, {"Key.dead_grave", false}, {"a", false}},
         {"key Key.dead_grave down", "key a down", "key Key.dead_grave up", "key a up"}},
        {"nothing after the dead key", {{"Key.dead_acute", true}, {"Key.dead_acute", false}}, {}},
        {"the macro ends with the dead key down", {{"Key.dead_cedilla", true}}, {}},
        {"a release of another key does not send it",
         {{"Key.shift", true}, {"Key.dead_circumflex", true}, {"Key.shift", false}},
         {"key Key.shift down", "key Key.shift up"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        testing::FakeSynthesizer synth;
        Dispatcher dispatcher(synth);
        for (const auto& [text, press] : row.keys) dispatcher._send_key(text, press);
        dispatcher.release_all();
        EXPECT_EQ(synth.texts(), row.calls);
        EXPECT_FALSE(dispatcher.holds_anything());
    }
}

// Where no key of the layout makes the dead key, the character it composed with the next letter
// is typed instead, the accent standing alone where nothing composes.
TEST(Dispatcher, ADeadKeyNoKeyMakesTypesWhatItComposed) {
    const DeadKeyRow rows[] = {
        {"dead key and letter",
         {{"Key.dead_acute", true}, {"Key.dead_acute", false}, {"e", true}, {"e", false}},
         {"key é down", "key é up"}},
        {"Shift for the capital, pressed after the dead key",
         {{"Key.dead_tilde", true},
          {"Key.dead_tilde", false},
          {"Key.shift", true},
          {"A", true},
          {"A", false},
          {"Key.shift", false}},
         {"key Key.shift down", "key Ã down", "key Ã up", "key Key.shift up"}},
        {"dead key still down when the letter comes",
         {{"Key.dead_cedilla", true}, {"c", true}, {"Key.dead_cedilla", false}, {"c", false}},
         {"key ç down", "key ç up"}},
        {"caron",
         {{"Key.dead_caron", true}, {"s", true}, {"s", false}},
         {"key š down", "key š up"}},
        {"Space: the accent alone",
         {{"Key.dead_diaeresis", true}, {" ", true}, {" ", false}},
         {"key ¨ down", "key ¨ up"}},
        {"a letter it does not go on: the accent, then the letter",
         {{"Key.dead_acute", true}, {"Key.dead_acute", false}, {"q", true}, {"q", false}},
         {"key ´ down", "key ´ up", "key q down", "key q up"}},
        {"dead key twice: the accent on its own",
         {{"Key.dead_grave", true},
          {"Key.dead_grave", false},
          {"Key.dead_grave", true},
          {"Key.dead_grave", false},
          {"a", true},
          {"a", false}},
         {"key ` down", "key ` up", "key a down", "key a up"}},
        {"letter released while still composing is released as composed",
         {{"Key.dead_circumflex", true}, {"o", true}, {"Key.dead_circumflex", false}},
         {"key ô down", "key ô up"}},
        {"nothing after the dead key", {{"Key.dead_acute", true}, {"Key.dead_acute", false}}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        testing::FakeSynthesizer synth;
        synth.untypable = {"Key.dead_acute",     "Key.dead_tilde",     "Key.dead_cedilla",
                           "Key.dead_caron",     "Key.dead_diaeresis", "Key.dead_grave",
                           "Key.dead_circumflex"};
        Dispatcher dispatcher(synth);
        for (const auto& [text, press] : row.keys) dispatcher._send_key(text, press);
        dispatcher.release_all();
        EXPECT_EQ(synth.texts(), row.calls);
        EXPECT_FALSE(dispatcher.holds_anything());
    }
}

TEST(Dispatcher, SynthesiserFailuresAreSwallowed) {
    testing::FakeSynthesizer synth;
    Dispatcher dispatcher(synth);
    synth.fail_next(testing::SynthCall::Kind::Move);
    dispatcher._dispatch(MacroEvent::click(0, 1, 1, "left", true));  // move fails: no press
    synth.fail_next(testing::SynthCall::Kind::Key);
    dispatcher._send_key("a", true);
    dispatcher._dispatch(MacroEvent::move(0, 2, 2));
    EXPECT_EQ(synth.texts(), Texts{"move 2,2"});
    EXPECT_FALSE(dispatcher.holds_anything());
}

TEST(Dispatcher, ReleaseAllLetsGoOfWhatIsStillHeldLastPressedFirst) {
    testing::FakeSynthesizer synth;
    synth.untypable = {"€"};
    Dispatcher dispatcher(synth);
    dispatcher._send_key("Key.shift", true);
    dispatcher._send_key("a", true);
    dispatcher._send_key("a", false);
    dispatcher._send_key("Key.ctrl", true);  // alias: held as ctrl_l
    dispatcher._send_key("€", true);         // could not be typed: nothing held
    dispatcher._dispatch(MacroEvent::click(0, 1, 1, "right", true));
    dispatcher._dispatch(MacroEvent::click(0, 1, 1, "mystery", true));  // the left button
    dispatcher._dispatch(MacroEvent::click(0, 1, 1, "right", false));
    synth.clear();
    ASSERT_TRUE(dispatcher.holds_anything());
    dispatcher.release_all();
    EXPECT_EQ(synth.texts(), (Texts{"key Key.ctrl_l up", "key Key.shift up", "button left up"}));
    EXPECT_FALSE(dispatcher.holds_anything());
    synth.clear();
    dispatcher.release_all();
    EXPECT_TRUE(synth.texts().empty());
}

}  // namespace
}  // namespace vo
