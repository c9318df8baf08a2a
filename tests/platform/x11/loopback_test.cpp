#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "event_log.h"
#include "input_test_screen.h"
#include "model/key.h"
#include "platform/input_listener.h"
#include "platform/input_synthesizer.h"
#include "sent_moments.h"

namespace vo::platform {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

std::string at(int x, int y) {
    return " " + std::to_string(x) + " " + std::to_string(y);
}

// XTest input looped back through a listener, on a screen the test covers.
class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        synth = create_input_synthesizer();
        if (screen.caps_lock_on()) toggle(SpecialKey::CapsLock);
        synth->move_pointer(17, 23);  // somewhere no case moves to first
        listener = create_input_listener(log.callbacks());
        listener->start();
    }

    void TearDown() override {
        listener->stop();
        if (screen.caps_lock_on()) toggle(SpecialKey::CapsLock);
    }

    void toggle(SpecialKey key) {
        synth->key(Key::special(key), true);
        synth->key(Key::special(key), false);
    }

    void type(const std::string& text) {
        ASSERT_TRUE(synth->key(Key::character(text), true)) << text;
        ASSERT_TRUE(synth->key(Key::character(text), false)) << text;
    }

    // What arrived after the expected lines: nothing, checked a little later.
    void expect_log(const Lines& expected) {
        EXPECT_EQ(log.wait_for(expected.size()), expected);
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(log.entries(), expected);
    }

    InputTestScreen screen;
    EventLog log;
    std::unique_ptr<InputSynthesizer> synth;
    std::unique_ptr<InputListener> listener;
};

TEST_F(LoopbackTest, MovesReachTheCornersAndStopAtTheEdges) {
    const int w = screen.width(), h = screen.height();
    const auto started = Clock::now();
    struct Row {
        int x, y;
        int want_x, want_y;
    };
    const std::vector<Row> rows{
        {0, 0, 0, 0},
        {w - 1, 0, w - 1, 0},
        {w - 1, h - 1, w - 1, h - 1},
        {0, h - 1, 0, h - 1},
        {w / 2, h / 2, w / 2, h / 2},
        {w + 500, -300, w - 1, 0},  // beyond the screen: the server keeps it on the edge
        {-40, h + 40, 0, h - 1},
    };
    Lines expected;
    for (const Row& row : rows) {
        synth->move_pointer(row.x, row.y);
        expected.push_back("move" + at(row.want_x, row.want_y));
    }
    expect_log(expected);
    // Server times, mapped onto the steady clock: in order and within the run.
    const auto times = log.times();
    for (std::size_t i = 0; i < times.size(); ++i) {
        EXPECT_GE(times[i], started - 50ms);
        EXPECT_LE(times[i], Clock::now());
        if (i > 0) {
            EXPECT_GE(times[i], times[i - 1]);
        }
    }
}

TEST_F(LoopbackTest, ButtonsAndWheelStepsArriveWithTheirPosition) {
    synth->move_pointer(300, 400);
    Lines expected{"move" + at(300, 400)};
    for (const char* button : {"left", "middle", "right", "x1", "x2", "button10"}) {
        synth->button(button, true);
        synth->button(button, false);
        expected.push_back(std::string("click ") + button + " down" + at(300, 400));
        expected.push_back(std::string("click ") + button + " up" + at(300, 400));
    }
    synth->scroll(0, 1);
    synth->scroll(0, -1);
    synth->scroll(-1, 0);
    synth->scroll(1, 0);
    synth->scroll(2, -3);
    for (const char* step : {"0 1", "0 -1", "-1 0", "1 0", "0 -1", "0 -1", "0 -1", "1 0", "1 0"})
        expected.push_back(std::string("scroll ") + step + at(300, 400));
    expect_log(expected);
}

TEST_F(LoopbackTest, CharactersOnEveryLevelAndOffTheKeymap) {
    const Lines chars{"a", "7", ";", " ", "ç", "€", "Ж", "ж", "A", "ç"};
    Lines expected;
    for (const std::string& c : chars) {
        type(c);
        // Upper case letters need Shift, also on a lent keycode.
        const bool shifted = c == "A" || c == "Ж";
        if (shifted) expected.push_back("press Key.shift");
        expected.push_back("press " + c);
        if (shifted) expected.push_back("release Key.shift");
        expected.push_back("release " + c);
    }
    expect_log(expected);
}

TEST_F(LoopbackTest, EverySpecialKeyNameIsTypedAndRecognised) {
    const auto keymap_before = screen.keymap();
    Lines expected;
    for (SpecialKey key : all_special_keys()) {
        ASSERT_TRUE(synth->key(Key::special(key), true)) << special_key_name(key);
        ASSERT_TRUE(synth->key(Key::special(key), false)) << special_key_name(key);
        // Space yields a character, so it is recorded as one.
        const std::string text = key == SpecialKey::Space ? " " : _key_to_str(Key::special(key));
        expected.push_back("press " + text);
        expected.push_back("release " + text);
        if (key == SpecialKey::CapsLock || key == SpecialKey::NumLock) {
            toggle(key);  // back off
            expected.push_back("press " + text);
            expected.push_back("release " + text);
        }
    }
    expect_log(expected);
    // The keys missing from the keymap were lent spare keycodes, given back once idle.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(screen.keymap(), keymap_before);
}

TEST_F(LoopbackTest, ShiftCapsLockControlAndAltAreAppliedAsRecorded) {
    // Held Control and Alt do not change the character; a held Shift is used as it is.
    for (SpecialKey mod : {SpecialKey::CtrlL, SpecialKey::AltL})
        synth->key(Key::special(mod), true);
    type("a");
    for (SpecialKey mod : {SpecialKey::AltL, SpecialKey::CtrlL})
        synth->key(Key::special(mod), false);
    synth->key(Key::special(SpecialKey::Shift), true);
    type("A");
    synth->key(Key::special(SpecialKey::Shift), false);
    // With Caps Lock on, the synthesiser compensates and the listener applies it.
    toggle(SpecialKey::CapsLock);
    type("a");
    type("A");
    type("Ж");
    type("ж");
    toggle(SpecialKey::CapsLock);
    expect_log({
        "press Key.ctrl_l",
        "press Key.alt_l",
        "press a",
        "release a",
        "release Key.alt_l",
        "release Key.ctrl_l",
        "press Key.shift",
        "press A",
        "release A",
        "release Key.shift",
        "press Key.caps_lock",
        "release Key.caps_lock",
        "press Key.shift",
        "press a",
        "release Key.shift",
        "release a",
        "press A",
        "release A",
        "press Ж",
        "release Ж",
        "press Key.shift",
        "press ж",
        "release Key.shift",
        "release ж",
        "press Key.caps_lock",
        "release Key.caps_lock",
    });
}

// Caps Lock changed between two characters, by the synthesiser's own key and by another
// client, many times over: each character after the change is compensated for it.
TEST_F(LoopbackTest, CapsLockChangedBetweenCharactersIsFollowed) {
    const Lines shifted_a{"press Key.shift", "press a", "release Key.shift", "release a"};
    const Lines plain_a{"press a", "release a"};
    const Lines caps_key{"press Key.caps_lock", "release Key.caps_lock"};
    Lines expected;
    auto add = [&expected](const Lines& lines) {
        expected.insert(expected.end(), lines.begin(), lines.end());
    };
    for (int round = 0; round < 5; ++round) {
        // The synthesiser's own toggles, with no pause around them.
        type("a");
        toggle(SpecialKey::CapsLock);
        type("a");
        toggle(SpecialKey::CapsLock);
        type("a");
        add(plain_a);
        add(caps_key);
        add(shifted_a);
        add(caps_key);
        add(plain_a);
        // The same key sent as a bare keycode.
        const unsigned caps_code = screen.caps_lock_keycode();
        for (bool down : {true, false})
            ASSERT_TRUE(synth->key(Key::code(caps_code, CodePlatform::X11), down));
        type("a");
        for (bool down : {true, false})
            ASSERT_TRUE(synth->key(Key::code(caps_code, CodePlatform::X11), down));
        type("a");
        add(caps_key);
        add(shifted_a);
        add(caps_key);
        add(plain_a);
        // Another client's, which reach the synthesiser as state events. Each change waits
        // for the keys before it, which the server might otherwise take after it.
        log.wait_for(expected.size(), 1s);
        screen.set_caps_lock(true);
        type("a");
        add(shifted_a);
        log.wait_for(expected.size(), 1s);
        screen.set_caps_lock(false);
        type("a");
        add(plain_a);
    }
    expect_log(expected);
    EXPECT_FALSE(screen.caps_lock_on());
}

TEST_F(LoopbackTest, KeyCodesAndAutoRepeat) {
    // A bare keycode: one with a character reports it, one without reports the code.
    ASSERT_TRUE(synth->key(Key::code(38, CodePlatform::X11), true));
    ASSERT_TRUE(synth->key(Key::code(38, CodePlatform::X11), false));
    const auto keymap = screen.keymap();
    const std::size_t per = keymap.size() / 248;
    unsigned empty = 0;
    for (unsigned code = 9; code < 120 && empty == 0; ++code) {
        bool any = false;
        for (std::size_t i = 0; i < per; ++i) any = any || keymap[(code - 8) * per + i] != 0;
        if (!any) empty = code;
    }
    ASSERT_NE(empty, 0u);
    ASSERT_TRUE(synth->key(Key::code(empty, CodePlatform::X11), true));
    ASSERT_TRUE(synth->key(Key::code(empty, CodePlatform::X11), false));
    // Held past the auto-repeat delay, the server repeats the press; one press is reported.
    screen.presses_delivered(39);
    synth->key(Key::character("s"), true);
    std::this_thread::sleep_for(900ms);
    synth->key(Key::character("s"), false);
    const std::string code_text = "<x11:" + std::to_string(empty) + ">";
    expect_log({"press a", "release a", "press " + code_text, "release " + code_text, "press s",
                "release s"});
    EXPECT_GT(screen.presses_delivered(39), 1) << "the server did not auto-repeat";
}

TEST_F(LoopbackTest, UnknownButtonsAndKeysAreHandledAsSpecified) {
    synth->move_pointer(50, 60);
    synth->button("Button.left", true);  // an unknown name acts on the left button
    synth->button("", false);
    EXPECT_FALSE(synth->key(Key::character("ab"), true));
    EXPECT_FALSE(synth->key(Key::character(""), true));
    EXPECT_FALSE(synth->key(Key::character("\xff"), true));
    EXPECT_FALSE(synth->key(Key::character("\xc3"), true));
    EXPECT_FALSE(synth->key(Key::code(3, CodePlatform::X11), true));
    EXPECT_FALSE(synth->key(Key::code(38, CodePlatform::Windows), true));  // another platform's
    EXPECT_FALSE(synth->key(Key::code(100000, CodePlatform::X11), true));
    EXPECT_FALSE(key_from_str("Key.nonsense").has_value());
    type("z");  // nothing typed before this
    expect_log({"move" + at(50, 60), "click left down" + at(50, 60), "click left up" + at(50, 60),
                "press z", "release z"});
}

// Switches the server to another keyboard layout for one test and back.
class LayoutSwitch {
public:
    explicit LayoutSwitch(const std::string& layout) {
        FILE* query = popen("setxkbmap -query 2>/dev/null", "r");
        if (query == nullptr) return;
        std::array<char, 256> line{};
        while (std::fgets(line.data(), line.size(), query) != nullptr) {
            std::string text(line.data());
            auto value = [&text](const char* key) {
                auto pos = text.find_first_not_of(' ', text.find(':') + 1);
                return text.rfind(key, 0) == 0 ? text.substr(pos, text.size() - pos - 1) : "";
            };
            if (auto v = value("layout:"); !v.empty()) restore_ += " -layout " + v;
            if (auto v = value("variant:"); !v.empty()) restore_ += " -variant " + v;
            if (auto v = value("options:"); !v.empty()) restore_ += " -option '' -option " + v;
        }
        pclose(query);
        if (restore_.empty()) return;
        switched_ = std::system(("setxkbmap -layout " + layout).c_str()) == 0;
        std::this_thread::sleep_for(100ms);
    }
    ~LayoutSwitch() {
        if (switched_) {
            if (restore_.find("-option") == std::string::npos) restore_ += " -option ''";
            [[maybe_unused]] int rc = std::system(("setxkbmap" + restore_).c_str());
            std::this_thread::sleep_for(100ms);
        }
    }
    bool switched() const { return switched_; }

private:
    std::string restore_;
    bool switched_ = false;
};

TEST_F(LoopbackTest, AltGrLevelOfALayoutThatHasOne) {
    LayoutSwitch brazilian("br");
    if (!brazilian.switched()) GTEST_SKIP() << "setxkbmap is not available";
    // On the Brazilian layout ç is on the base level, ° and ² behind AltGr.
    Lines expected;
    for (const std::string c : {"ç", "Ç", "°", "²", "a"}) {
        type(c);
        const bool shift = c == "Ç", altgr = c == "°" || c == "²";
        if (shift) expected.push_back("press Key.shift");
        if (altgr) expected.push_back("press Key.alt_gr");
        expected.push_back("press " + c);
        if (altgr) expected.push_back("release Key.alt_gr");
        if (shift) expected.push_back("release Key.shift");
        expected.push_back("release " + c);
    }
    expect_log(expected);
}

TEST_F(LoopbackTest, SecondLayoutGroupIsApplied) {
    LayoutSwitch two_groups("us,ru");
    if (!two_groups.switched()) GTEST_SKIP() << "setxkbmap is not available";
    screen.lock_group(1);
    Lines expected;
    for (const std::string c : {"ж", "ф", "a"}) {
        type(c);
        expected.push_back("press " + c);
        expected.push_back("release " + c);
    }
    screen.lock_group(0);
    expect_log(expected);
}

// A replay learns from when each action went out.
TEST_F(LoopbackTest, EachActionNotesWhenItWentOut) {
    testing::expect_each_action_notes_when_it_went_out(*synth);
}

}  // namespace
}  // namespace vo::platform
