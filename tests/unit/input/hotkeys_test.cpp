#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "fake_input.h"
#include "input/hotkey_listener.h"
#include "input/hotkeys.h"
#include "platform/platform_error.h"

namespace vo {
namespace {

struct HotkeyRow {
    Key key;
    bool is_hotkey;
    std::optional<std::string> idle_word, playing_word;
};

TEST(Hotkeys, SetAndWords) {
    const HotkeyRow rows[] = {
        {Key::special(SpecialKey::F8), true, "toggle_record", "toggle_record"},
        {Key::special(SpecialKey::F9), true, "play", "toggle_pause"},
        {Key::special(SpecialKey::F10), true, "stop", "stop"},
        {Key::special(SpecialKey::Esc), true, "stop", "stop"},
        {Key::special(SpecialKey::F7), false, std::nullopt, std::nullopt},
        {Key::special(SpecialKey::F11), false, std::nullopt, std::nullopt},
        {Key::special(SpecialKey::Enter), false, std::nullopt, std::nullopt},
        {Key::character("a"), false, std::nullopt, std::nullopt},
        // Text that merely looks like a hot-key name is a character, not the key.
        {Key::character("Key.f8"), false, std::nullopt, std::nullopt},
        {Key::code(67, CodePlatform::X11), false, std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(_key_to_str(row.key));
        EXPECT_EQ(_is_hotkey(row.key), row.is_hotkey);
        auto idle = hotkey_word(row.key, false);
        auto playing = hotkey_word(row.key, true);
        EXPECT_EQ(idle ? std::optional<std::string>(*idle) : std::nullopt, row.idle_word);
        EXPECT_EQ(playing ? std::optional<std::string>(*playing) : std::nullopt, row.playing_word);
    }
}

TEST(HotkeyListener, QueuesTheWordOfEachHotkeyPressReadingIsPlayingAtThatMoment) {
    testing::FakeListenerHub hub;
    ActionQueue queue;
    bool playing = false;
    HotkeyListener hotkeys(
        queue, [&] { return playing; }, hub.factory());
    hotkeys.start();
    ASSERT_EQ(hub.made(), 1u);
    auto* fake = hub.listener(0);
    // Presses only: the listener need not watch releases or the mouse.
    EXPECT_TRUE(fake->wants_keys());
    EXPECT_FALSE(fake->callbacks().on_key_release);
    EXPECT_FALSE(fake->wants_click());

    const auto now = testing::Clock::now();
    fake->emit_key_press(Key::special(SpecialKey::F9), now);
    playing = true;
    fake->emit_key_press(Key::special(SpecialKey::F9), now);
    fake->emit_key_press(Key::character("x"), now);
    fake->emit_key_press(Key::special(SpecialKey::F8), now);
    fake->emit_key_press(Key::special(SpecialKey::Esc), now);
    fake->emit_key_press(Key::special(SpecialKey::F10), now);
    for (const char* expected : {"play", "toggle_pause", "toggle_record", "stop", "stop"})
        EXPECT_EQ(queue.try_pop(), expected);
    EXPECT_FALSE(queue.try_pop());

    hotkeys.stop();
    EXPECT_FALSE(fake->running());
    EXPECT_FALSE(fake->emit_key_press(Key::special(SpecialKey::F8), now));
    hotkeys.stop();  // twice is harmless
}

TEST(HotkeyListener, AFailingIsPlayingCheckQueuesNothingAndAFailedStartLeavesNothingRunning) {
    testing::FakeListenerHub hub;
    ActionQueue queue;
    HotkeyListener hotkeys(
        queue, []() -> bool { throw std::runtime_error("no"); }, hub.factory());
    hub.fail_start_of(0);
    EXPECT_THROW(hotkeys.start(), platform::PlatformError);
    EXPECT_FALSE(hotkeys.is_running());
    EXPECT_FALSE(hub.any_running());

    hotkeys.start();  // a second attempt makes a fresh listener
    ASSERT_EQ(hub.made(), 2u);
    hub.listener(1)->emit_key_press(Key::special(SpecialKey::F9), testing::Clock::now());
    EXPECT_FALSE(queue.try_pop());
    hub.listener(1)->emit_key_press(Key::special(SpecialKey::F8), testing::Clock::now());
    EXPECT_EQ(queue.try_pop(), "toggle_record");
}

TEST(HotkeyListener, EachHotkeyPressMeetsBeforeWordOnTheListenerThreadBeforeItsWordIsQueued) {
    testing::FakeListenerHub hub;
    ActionQueue queue;
    // before_word leaves a mark in the queue, so the order of calls and pushes shows.
    HotkeyListener hotkeys(
        queue, [] { return true; }, hub.factory(),
        [&](const platform::KeyEvent& event, std::string_view word) {
            queue.push(_key_to_str(event.key) + " " + std::string(word));
        });
    hotkeys.start();
    const auto now = testing::Clock::now();
    for (auto key : {SpecialKey::F8, SpecialKey::F9, SpecialKey::Esc, SpecialKey::F10})
        hub.listener(0)->emit_key_press(Key::special(key), now);
    hub.listener(0)->emit_key_press(Key::character("x"), now);
    for (const char* expected : {"Key.f8 toggle_record", "toggle_record", "Key.f9 toggle_pause",
                                 "toggle_pause", "Key.esc stop", "stop", "Key.f10 stop", "stop"})
        EXPECT_EQ(queue.try_pop(), expected);
    EXPECT_FALSE(queue.try_pop());
}

}  // namespace
}  // namespace vo
