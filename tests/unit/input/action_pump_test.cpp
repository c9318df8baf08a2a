#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "input/action_pump.h"

namespace vo {
namespace {

TEST(ActionPump, HandlesEveryReadyWordInOrderAndIgnoresUnknownOnes) {
    ActionQueue queue;
    std::vector<std::string> calls;
    ActionPump pump(queue, {.toggle_record = [&] { calls.push_back("record"); },
                            .toggle_pause = [&] { calls.push_back("pause"); },
                            .play = [&] { calls.push_back("play"); },
                            .stop = [&] { calls.push_back("stop"); }});
    for (const char* w : {"play", "bogus", "toggle_pause", "stop", "", "toggle_record", "Stop"})
        queue.push(w);
    EXPECT_TRUE(pump.run_once());
    EXPECT_EQ(calls, (std::vector<std::string>{"play", "pause", "stop", "record"}));
    EXPECT_FALSE(queue.try_pop());
}

// Each word travels as its own text and comes back as itself; a word pushed as a word reaches
// its own handler.
TEST(ActionPump, EachWordHasOneTextAndReachesItsHandler) {
    const ActionWord all[] = {ActionWord::ToggleRecord, ActionWord::TogglePause, ActionWord::Play,
                              ActionWord::Stop};
    const std::vector<std::string> texts{"toggle_record", "toggle_pause", "play", "stop"};
    ActionQueue queue;
    std::vector<std::string> calls;
    ActionPump pump(queue, {.toggle_record = [&] { calls.push_back("toggle_record"); },
                            .toggle_pause = [&] { calls.push_back("toggle_pause"); },
                            .play = [&] { calls.push_back("play"); },
                            .stop = [&] { calls.push_back("stop"); }});
    for (std::size_t i = 0; i < std::size(all); ++i) {
        EXPECT_EQ(action_text(all[i]), texts[i]);
        EXPECT_EQ(action_word(texts[i]), all[i]);
        queue.push(all[i]);
    }
    EXPECT_FALSE(action_word("Play"));
    EXPECT_TRUE(pump.run_once());
    EXPECT_EQ(calls, texts);
}

TEST(ActionPump, AFailingHandlerLeavesTheRestForTheNextRun) {
    ActionQueue queue;
    std::vector<std::string> calls;
    bool fail_play = true;
    ActionPump pump(queue, {.toggle_record = [&] { calls.push_back("record"); },
                            .play =
                                [&] {
                                    calls.push_back("play");
                                    if (fail_play) throw std::runtime_error("boom");
                                },
                            .stop = [&] { calls.push_back("stop"); }});
    for (const char* w : {"toggle_record", "play", "stop", "toggle_record"}) queue.push(w);
    EXPECT_FALSE(pump.run_once());
    EXPECT_EQ(calls, (std::vector<std::string>{"record", "play"}));

    fail_play = false;
    calls.clear();
    EXPECT_TRUE(pump.run_once());
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "record"}));
}

TEST(ActionPump, WordsQueuedByAHandlerAreHandledInTheSameRun) {
    ActionQueue queue;
    std::vector<std::string> seen;
    queue.push("a");
    EXPECT_TRUE(ActionPump::run_once(queue, [&](const std::string& w) {
        seen.push_back(w);
        if (w == "a") queue.push("b");
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace vo
