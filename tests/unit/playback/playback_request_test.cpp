#include <gtest/gtest.h>

#include "playback/playback_request.h"

namespace vo {
namespace {

TEST(PlaybackRequest, OptionsAreReadWithTheirLowerBounds) {
    struct Row {
        const char *loops, *speed, *pause;
        std::int64_t want_loops;
        double want_speed, want_pause;
    };
    const Row rows[] = {
        {"3", "2.0", "0.5", 3, 2.0, 0.5},  {"0", "1.0", "0.0", 1, 1.0, 0.0},
        {"-4", "0.05", "-1", 1, 0.1, 0.0}, {"2.9", "0.1", "3", 2, 0.1, 3.0},
        {"abc", "1.5", "0", 1, 1.5, 0.0},  {"", " 4 ", "0.25", 1, 4.0, 0.25},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.loops);
        Options options;
        options.loops.set_text(row.loops);
        options.speed.set_text(row.speed);
        options.loop_delay.set_text(row.pause);
        options.infinite_loop.set(true);
        auto request = read_playback_request(options);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->loops, row.want_loops);
        EXPECT_DOUBLE_EQ(request->speed, row.want_speed);
        EXPECT_DOUBLE_EQ(request->pause, row.want_pause);
        EXPECT_TRUE(request->infinite);
    }
}

TEST(PlaybackRequest, AnUnreadableSpeedOrPauseDropsTheRequest) {
    for (auto [speed, pause] : {std::pair{"fast", "0.5"}, std::pair{"1.0", "x"},
                                std::pair{"", "0.5"}, std::pair{"1.0", "1,5"}}) {
        SCOPED_TRACE(std::string(speed) + "|" + pause);
        Options options;
        options.speed.set_text(speed);
        options.loop_delay.set_text(pause);
        EXPECT_FALSE(read_playback_request(options));
    }
}

}  // namespace
}  // namespace vo
