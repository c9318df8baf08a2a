#include "fake_real_input_watch.h"

#include "platform/platform_error.h"

namespace vo::testing {

FakeRealInputWatch::FakeRealInputWatch(std::function<void(const platform::RealInput&)> on_input,
                                       bool fail_start)
    : on_input_(std::move(on_input)), fail_start_(fail_start) {}

void FakeRealInputWatch::start() {
    std::lock_guard lock(mutex_);
    if (fail_start_) throw platform::PlatformError("fake watch refused to start");
    running_ = true;
}

void FakeRealInputWatch::stop() {
    std::lock_guard lock(mutex_);
    running_ = false;
}

bool FakeRealInputWatch::running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

// Under the lock, so that stop() returns only after the callback in progress has finished, as
// the real back ends promise.
bool FakeRealInputWatch::emit(const platform::RealInput& input) {
    std::lock_guard lock(mutex_);
    if (!running_) return false;
    on_input_(input);
    return true;
}

}  // namespace vo::testing
