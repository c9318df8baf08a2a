#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "input/action_queue.h"
#include "live_allocations.h"

namespace vo {
namespace {

TEST(ActionQueue, EmptyQueueGivesNothingAndWordsComeOutInOrder) {
    ActionQueue queue;
    EXPECT_FALSE(queue.try_pop());
    for (const char* w : {"play", "stop", "toggle_record"}) queue.push(w);
    EXPECT_EQ(queue.try_pop(), "play");
    EXPECT_EQ(queue.try_pop(), "stop");
    queue.push("toggle_pause");
    EXPECT_EQ(queue.try_pop(), "toggle_record");
    EXPECT_EQ(queue.try_pop(), "toggle_pause");
    EXPECT_FALSE(queue.try_pop());
}

// The consumer is woken, not polling: each push tells it once the word can be taken.
TEST(ActionQueue, OnPushIsCalledOnceTheWordCanBeTaken) {
    std::vector<std::string> taken;
    ActionQueue* self = nullptr;
    ActionQueue queue([&] {
        auto word = self->try_pop();
        taken.push_back(word ? *word : "nothing");
    });
    self = &queue;
    for (const char* w : {"play", "stop"}) queue.push(w);
    EXPECT_EQ(taken, (std::vector<std::string>{"play", "stop"}));
}

// Every block the queue took for its words is given back when it goes with words still in it.
TEST(ActionQueue, DestroyingAQueueWithWordsLeftIsClean) {
    const vo::testing::LiveAllocations live;
    {
        ActionQueue queue;
        for (int i = 0; i < 100; ++i) queue.push(std::string(64, 'x'));
        ASSERT_GE(live.count(), 100u);  // a node per word at least
    }
    EXPECT_EQ(live.count(), 0u);
}

// Several producers push numbered words while the consumer drains at the same time: every word
// arrives exactly once and each producer's words keep their order.
TEST(ActionQueue, ManyProducersOneConsumerStress) {
    constexpr int producers = 8;
    constexpr int per_producer = 20000;
    ActionQueue queue;
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&, p] {
            ready.fetch_add(1);
            while (ready.load() < producers) std::this_thread::yield();
            for (int i = 0; i < per_producer; ++i)
                queue.push(std::to_string(p) + ":" + std::to_string(i));
        });
    }
    std::vector<int> next(producers, 0);
    int received = 0;
    while (received < producers * per_producer) {
        auto word = queue.try_pop();
        if (!word) {
            std::this_thread::yield();
            continue;
        }
        const auto colon = word->find(':');
        ASSERT_NE(colon, std::string::npos);
        const int p = std::stoi(word->substr(0, colon));
        const int i = std::stoi(word->substr(colon + 1));
        ASSERT_GE(p, 0);
        ASSERT_LT(p, producers);
        ASSERT_EQ(i, next[p]) << "producer " << p << " out of order";
        ++next[p];
        ++received;
    }
    for (auto& t : threads) t.join();
    EXPECT_FALSE(queue.try_pop());
}

}  // namespace
}  // namespace vo
