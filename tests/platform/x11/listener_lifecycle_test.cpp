#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>

#include "event_log.h"
#include "input_test_screen.h"
#include "platform/input_listener.h"
#include "platform/input_synthesizer.h"

namespace vo::platform {
namespace {

using namespace std::chrono_literals;

std::size_t entries_in(const char* dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

TEST(ListenerLifecycle, TwoListenersSeeTheSameAndStopApart) {
    InputTestScreen screen;
    auto synth = create_input_synthesizer();
    synth->move_pointer(5, 5);
    EventLog first_log, second_log;
    auto first = create_input_listener(first_log.callbacks());
    auto second = create_input_listener(second_log.callbacks());
    first->start();
    second->start();

    synth->move_pointer(40, 50);
    synth->button("right", true);
    synth->button("right", false);
    synth->key(Key::character("q"), true);
    synth->key(Key::character("q"), false);
    const std::vector<std::string> expected{"move 40 50", "click right down 40 50",
                                            "click right up 40 50", "press q", "release q"};
    EXPECT_EQ(first_log.wait_for(expected.size()), expected);
    EXPECT_EQ(second_log.wait_for(expected.size()), expected);

    second->stop();
    synth->move_pointer(70, 80);
    synth->scroll(0, 1);
    EXPECT_EQ(first_log.wait_for(expected.size() + 2).size(), expected.size() + 2);
    EXPECT_EQ(first_log.entries().back(), "scroll 0 1 70 80");
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(second_log.entries(), expected);
    first->stop();
}

TEST(ListenerLifecycle, StopIsIdempotentAndSafeWithoutStart) {
    EventLog log;
    auto never_started = create_input_listener(log.callbacks());
    never_started->stop();
    never_started->stop();
    auto listener = create_input_listener(log.callbacks());
    listener->start();
    listener->start();  // already running: nothing more
    listener->stop();
    listener->stop();
    // And it starts again after a stop.
    InputTestScreen screen;
    auto synth = create_input_synthesizer();
    synth->move_pointer(11, 12);
    listener->start();
    synth->move_pointer(13, 14);
    EXPECT_EQ(log.wait_for(1), std::vector<std::string>{"move 13 14"});
    listener->stop();
}

TEST(ListenerLifecycle, FiftyStartsAndStopsLeaveNothingBehind) {
    EventLog log;
    auto listener = create_input_listener(log.callbacks());
    listener->start();  // first use loads what Xlib keeps for good
    listener->stop();
    const std::size_t threads = entries_in("/proc/self/task");
    const std::size_t fds = entries_in("/proc/self/fd");
    const auto began = Clock::now();
    for (int i = 0; i < 50; ++i) {
        listener->start();
        listener->stop();
    }
    const auto took = Clock::now() - began;
    EXPECT_EQ(entries_in("/proc/self/task"), threads);
    EXPECT_EQ(entries_in("/proc/self/fd"), fds);  // X connections are sockets
    EXPECT_LT(took, 30s);
    // Many listeners at once, then none.
    std::vector<std::unique_ptr<InputListener>> many;
    for (int i = 0; i < 8; ++i) {
        many.push_back(create_input_listener(log.callbacks()));
        many.back()->start();
    }
    // One thread each, and one flusher shared by all of them.
    EXPECT_EQ(entries_in("/proc/self/task"), threads + many.size() + 1);
    many.clear();
    EXPECT_EQ(entries_in("/proc/self/task"), threads);
    EXPECT_EQ(entries_in("/proc/self/fd"), fds);
}

TEST(ListenerLifecycle, StopsPromptlyWhileEventsFlow) {
    InputTestScreen screen;
    std::atomic<int> delivered{0};
    ListenerCallbacks callbacks;
    callbacks.on_move = [&delivered](const MoveEvent&) { ++delivered; };
    auto listener = create_input_listener(callbacks);
    listener->start();

    std::atomic<bool> done{false};
    std::thread mover([&done] {
        auto synth = create_input_synthesizer();
        for (int i = 0; !done; ++i) {
            synth->move_pointer(100 + i % 200, 100);
            std::this_thread::sleep_for(200us);
        }
    });
    while (delivered < 200) std::this_thread::sleep_for(1ms);
    const auto began = Clock::now();
    listener->stop();
    const auto took = Clock::now() - began;
    const int at_stop = delivered;
    std::this_thread::sleep_for(100ms);
    done = true;
    mover.join();
    EXPECT_EQ(delivered, at_stop) << "a callback ran after stop() returned";
    // The goal is 100 ms; the bound is loose for a busy machine.
    EXPECT_LT(took, 1s);
    std::printf("stop while events flow: %.2f ms\n",
                std::chrono::duration<double, std::milli>(took).count());
}

// A program that stays open all day listens for its hot-keys all day: listening costs nothing
// while nothing happens.
TEST(ListenerLifecycle, AnIdleListenerCostsNoCpu) {
    EventLog log;
    auto listener = create_input_listener(log.callbacks());
    listener->start();
    std::this_thread::sleep_for(200ms);
    const auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    const double before = cpu();
    std::this_thread::sleep_for(3s);
    const double share = (cpu() - before) / 3.0;
    listener->stop();
    // The goal is 0.3 % of a core; the bound is ten times looser for a busy machine.
    EXPECT_LT(share, 0.03);
    std::printf("idle listener: %.3f %% of a core\n", share * 100);
}

}  // namespace
}  // namespace vo::platform
