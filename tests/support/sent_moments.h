#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

#include "model/key.h"
#include "platform/input_synthesizer.h"

namespace vo::testing {

// A replay learns from when each action went out: each call notes a moment within itself, and a
// key that cannot be typed leaves the last one as it was. For either back end's real synthesiser.
inline void expect_each_action_notes_when_it_went_out(platform::InputSynthesizer& synth) {
    using Clock = std::chrono::steady_clock;
    const std::vector<std::pair<const char*, std::function<void()>>> actions{
        {"move", [&] { synth.move_pointer(300, 400); }},
        {"button down", [&] { synth.button("left", true); }},
        {"button up", [&] { synth.button("left", false); }},
        {"scroll", [&] { synth.scroll(0, 1); }},
        {"character down", [&] { synth.key(Key::character("q"), true); }},
        {"character up", [&] { synth.key(Key::character("q"), false); }},
        {"special key down", [&] { synth.key(Key::special(SpecialKey::Shift), true); }},
        {"special key up", [&] { synth.key(Key::special(SpecialKey::Shift), false); }},
    };
    for (const auto& [what, act] : actions) {
        SCOPED_TRACE(what);
        const auto before = Clock::now();
        act();
        const auto after = Clock::now();
        const auto sent = synth.last_sent();
        ASSERT_TRUE(sent.has_value());
        EXPECT_GE(*sent, before);
        EXPECT_LE(*sent, after);
    }
    const auto last = synth.last_sent();
    EXPECT_FALSE(synth.key(Key::character("ab"), true));
    EXPECT_EQ(synth.last_sent(), last);
}

}  // namespace vo::testing
