#include "input/press_capture.h"

#include <utility>

#include "model/press_scene.h"

namespace vo {

namespace {

constexpr int kHalf = kPressPatchSize / 2;

std::optional<ScreenPatch> grab_around(platform::ScreenProbe& probe, int x, int y) {
    return probe.grab(x - kHalf, y - kHalf, kPressPatchSize, kPressPatchSize);
}

}  // namespace

PressCapture::PressCapture(Timeline& timeline, ScreenProbeFactory factory)
    : timeline_(timeline), factory_(std::move(factory)) {}

PressCapture::~PressCapture() {
    finish();
}

void PressCapture::start() {
    std::unique_ptr<platform::ScreenProbe> probe;
    try {
        if (factory_) probe = factory_();
    } catch (...) {
    }
    if (!probe) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = false;
        queue_.clear();
    }
    latest_.reset();
    thread_ = std::thread([this, probe = std::move(probe)] { run(*probe); });
}

void PressCapture::press(std::size_t index, int x, int y, Clock::time_point when) {
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable() || stop_) return;
        queue_.push_back({index, x, y, when});
    }
    wake_.notify_one();
}

void PressCapture::finish() noexcept {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void PressCapture::run(platform::ScreenProbe& probe) {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait_for(lock, sample_interval, [this] { return stop_ || !queue_.empty(); });
        if (!queue_.empty()) {
            const Press next = queue_.front();
            queue_.pop_front();
            lock.unlock();
            keep(probe, next);
            lock.lock();
            continue;
        }
        if (stop_) return;
        lock.unlock();
        sample(probe);
        lock.lock();
    }
}

void PressCapture::sample(platform::ScreenProbe& probe) {
    try {
        const auto taken = Clock::now();
        const auto at = probe.pointer();
        if (!at) return latest_.reset();
        auto patch = grab_around(probe, at->first, at->second);
        if (!patch) return latest_.reset();
        latest_ = Sample{at->first, at->second, taken, std::move(*patch)};
    } catch (...) {
        latest_.reset();
    }
}

void PressCapture::keep(platform::ScreenProbe& probe, const Press& press) {
    try {
        std::optional<ScreenPatch> patch;
        if (latest_ && latest_->x == press.x && latest_->y == press.y &&
            latest_->taken <= press.when && press.when - latest_->taken <= freshest)
            patch = latest_->patch;
        else
            // The pointer came there too shortly before the press: the screen as it is now.
            patch = grab_around(probe, press.x, press.y);
        const std::optional<WindowPlace> window = probe.window_at(press.x, press.y);
        if (!patch && !window) return;
        timeline_.edit([&](EventList& list) {
            if (press.index >= list.size()) return;
            MacroEvent& record = list[press.index];
            if (record.type() != EventType::MouseClick ||
                record.get_int(members::kX.name) != press.x ||
                record.get_int(members::kY.name) != press.y)
                return;
            record = with_scene(record, patch ? &*patch : nullptr, window ? &*window : nullptr);
        });
    } catch (...) {
        // The press stays a plain one.
    }
}

}  // namespace vo
