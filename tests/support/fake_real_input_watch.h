#pragma once

#include <functional>
#include <mutex>

#include "platform/real_input_watch.h"

namespace vo::testing {

// A real-input watch driven by the test: emit() runs the callback on the calling thread while
// it is started, as the watch's own thread would. start() can be made to fail.
class FakeRealInputWatch : public platform::RealInputWatch {
public:
    explicit FakeRealInputWatch(std::function<void(const platform::RealInput&)> on_input,
                                bool fail_start = false);

    void start() override;
    void stop() override;
    bool running() const;

    // False when the input was not delivered (not started).
    bool emit(const platform::RealInput& input);

private:
    std::function<void(const platform::RealInput&)> on_input_;
    bool fail_start_;
    mutable std::mutex mutex_;
    bool running_ = false;
};

}  // namespace vo::testing
