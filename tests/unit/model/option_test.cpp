#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "model/options.h"

namespace vo {
namespace {

TEST(NumberOption, ReadsIntegersRealsAndRefusesText) {
    NumberOption o("1");
    EXPECT_EQ(o.read_int(), 1);
    o.set_text("2.9");
    EXPECT_EQ(o.read_int(), 2);
    o.set_text("-2.9");
    EXPECT_EQ(o.read_int(), -2);
    EXPECT_DOUBLE_EQ(o.read_real(), -2.9);
    o.set_text("abc");
    EXPECT_THROW(o.read_int(), std::invalid_argument);
    EXPECT_THROW(o.read_real(), std::invalid_argument);
    o.set_text("");
    EXPECT_THROW(o.read_int(), std::invalid_argument);
    o.set_real(2.0);
    EXPECT_EQ(o.text(), "2.0");
}

TEST(Options, DefaultsAndObservers) {
    Options opts;
    EXPECT_FALSE(opts.record_move.get());
    EXPECT_TRUE(opts.record_scroll.get());
    EXPECT_TRUE(opts.ignore_hotkeys.get());
    EXPECT_FALSE(opts.infinite_loop.get());
    EXPECT_EQ(opts.speed.read_real(), 1.0);
    EXPECT_EQ(opts.loop_delay.read_real(), 0.5);
    EXPECT_EQ(opts.loops.read_int(), 1);

    std::vector<std::string> seen;
    const int id = opts.loops.subscribe([&](const std::string& t) { seen.push_back(t); });
    opts.loops.set_int(5);
    opts.loops.set_int(5);  // unchanged: no notification
    opts.loops.unsubscribe(id);
    opts.loops.set_int(6);
    EXPECT_EQ(seen, (std::vector<std::string>{"5"}));

    int flips = 0;
    opts.record_move.subscribe([&](bool) { ++flips; });
    opts.record_move.set(true);
    opts.record_move.set(true);
    EXPECT_EQ(flips, 1);
}

}  // namespace
}  // namespace vo
