#include "playback/user_input_guard.h"

namespace vo {

UserInputGuard::UserInputGuard(WatchFactory watch_factory,
                               std::function<bool(const Key&)> ignored_key,
                               std::function<void(Cause)> on_trip,
                               std::function<Clock::time_point()> now)
    : watch_factory_(std::move(watch_factory)),
      ignored_key_(std::move(ignored_key)),
      on_trip_(std::move(on_trip)),
      now_(std::move(now)) {}

UserInputGuard::~UserInputGuard() {
    disarm();
}

void UserInputGuard::arm() {
    std::lock_guard control(control_mutex_);
    {
        std::lock_guard state(state_mutex_);
        tripped_ = false;
        anchor_.reset();
    }
    if (armed_) return;
    if (!watch_)
        watch_ = watch_factory_([this](const platform::RealInput& input) { on_input(input); });
    watch_->start();
    armed_ = true;
}

void UserInputGuard::rearm() {
    std::lock_guard control(control_mutex_);
    if (!armed_) return;
    std::lock_guard state(state_mutex_);
    tripped_ = false;
    anchor_.reset();
}

void UserInputGuard::disarm() {
    std::lock_guard control(control_mutex_);
    // Not under state_mutex_: the watch's thread may be waiting for it, and stop() joins it.
    if (watch_) watch_->stop();
    armed_ = false;
}

bool UserInputGuard::armed() const {
    std::lock_guard control(control_mutex_);
    return armed_;
}

bool UserInputGuard::tripped() const {
    std::lock_guard state(state_mutex_);
    return tripped_;
}

void UserInputGuard::on_input(const platform::RealInput& input) {
    std::lock_guard state(state_mutex_);
    if (tripped_) return;
    if (const auto cause = judge(input)) {
        tripped_ = true;
        if (on_trip_) on_trip_(*cause);
    }
}

std::optional<UserInputGuard::Cause> UserInputGuard::judge(const platform::RealInput& input) {
    using Kind = platform::RealInput::Kind;
    switch (input.kind) {
        case Kind::Key:
            // A key the back end could not name is no hot-key.
            if (input.key && ignored_key_ && ignored_key_(*input.key)) return std::nullopt;
            return Cause::Key;
        case Kind::Button:
            return Cause::Button;
        case Kind::Motion: {
            const auto when = now_();
            if (!anchor_ || when - last_motion_ > kMotionRest) anchor_ = Point{input.x, input.y};
            last_motion_ = when;
            const long long dx = input.x - anchor_->x, dy = input.y - anchor_->y;
            if (dx * dx + dy * dy > static_cast<long long>(kMotionSlack) * kMotionSlack)
                return Cause::Motion;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace vo
