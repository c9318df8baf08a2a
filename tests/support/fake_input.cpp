#include "fake_input.h"

#include <algorithm>
#include <stdexcept>

#include "platform/platform_error.h"

namespace vo::testing {

FakeListener::FakeListener(platform::ListenerCallbacks callbacks, bool fail_start, bool fail_stop)
    : callbacks_(std::move(callbacks)), fail_start_(fail_start), fail_stop_(fail_stop) {}

void FakeListener::start() {
    std::lock_guard lock(mutex_);
    if (fail_start_) throw platform::PlatformError("fake listener refused to start");
    running_ = true;
    started_once_ = true;
}

void FakeListener::stop() {
    std::lock_guard lock(mutex_);
    running_ = false;
    if (fail_stop_) throw std::runtime_error("fake listener failed to stop");
}

bool FakeListener::running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

bool FakeListener::started_once() const {
    std::lock_guard lock(mutex_);
    return started_once_;
}

// Callbacks run under the listener's lock, so that stop() returns only after the callback in
// progress has finished, as the real back ends promise.
bool FakeListener::emit_click(int x, int y, std::string button, bool pressed,
                              Clock::time_point when) {
    std::lock_guard lock(mutex_);
    if (!running_ || !callbacks_.on_click) return false;
    callbacks_.on_click(platform::ClickEvent{x, y, std::move(button), pressed, when});
    return true;
}

bool FakeListener::emit_scroll(int x, int y, int dx, int dy, Clock::time_point when) {
    std::lock_guard lock(mutex_);
    if (!running_ || !callbacks_.on_scroll) return false;
    callbacks_.on_scroll(platform::ScrollEvent{x, y, dx, dy, when});
    return true;
}

bool FakeListener::emit_move(int x, int y, Clock::time_point when) {
    std::lock_guard lock(mutex_);
    if (!running_ || !callbacks_.on_move) return false;
    callbacks_.on_move(platform::MoveEvent{x, y, when});
    return true;
}

bool FakeListener::emit_key_press(const Key& key, Clock::time_point when) {
    std::lock_guard lock(mutex_);
    if (!running_ || !callbacks_.on_key_press) return false;
    callbacks_.on_key_press(platform::KeyEvent{key, when});
    return true;
}

bool FakeListener::emit_key_release(const Key& key, Clock::time_point when) {
    std::lock_guard lock(mutex_);
    if (!running_ || !callbacks_.on_key_release) return false;
    callbacks_.on_key_release(platform::KeyEvent{key, when});
    return true;
}

namespace {

// What the code under test owns: forwards to the hub's listener and stops it when dropped.
class ListenerHandle : public platform::InputListener {
public:
    explicit ListenerHandle(std::shared_ptr<FakeListener> fake) : fake_(std::move(fake)) {}
    ~ListenerHandle() override {
        try {
            fake_->stop();
        } catch (...) {
        }
    }
    void start() override { fake_->start(); }
    void stop() override { fake_->stop(); }

private:
    std::shared_ptr<FakeListener> fake_;
};

bool contains(const std::vector<std::size_t>& list, std::size_t n) {
    return std::find(list.begin(), list.end(), n) != list.end();
}

}  // namespace

std::function<std::unique_ptr<platform::InputListener>(platform::ListenerCallbacks)>
FakeListenerHub::factory() {
    return
        [this](platform::ListenerCallbacks callbacks) -> std::unique_ptr<platform::InputListener> {
            std::lock_guard lock(mutex_);
            const std::size_t n = made_.size();
            auto fake = std::make_shared<FakeListener>(
                std::move(callbacks), contains(fail_start_, n), contains(fail_stop_, n));
            made_.push_back(fake);
            return std::make_unique<ListenerHandle>(std::move(fake));
        };
}

FakeListener* FakeListenerHub::listener(std::size_t n) const {
    std::lock_guard lock(mutex_);
    return n < made_.size() ? made_[n].get() : nullptr;
}

std::size_t FakeListenerHub::made() const {
    std::lock_guard lock(mutex_);
    return made_.size();
}

bool FakeListenerHub::any_running() const {
    std::lock_guard lock(mutex_);
    return std::any_of(made_.begin(), made_.end(), [](const auto& l) { return l->running(); });
}

std::string SynthCall::text() const {
    switch (kind) {
        case Kind::Move:
            return "move " + std::to_string(x) + "," + std::to_string(y);
        case Kind::Button:
            return "button " + button + (press ? " down" : " up");
        case Kind::Scroll:
            return "scroll " + std::to_string(dx) + "," + std::to_string(dy);
        case Kind::Key:
            return "key " + (key ? _key_to_str(*key) : std::string("?")) +
                   (press ? " down" : " up");
    }
    return {};
}

FakeSynthesizer::FakeSynthesizer(std::function<Clock::time_point()> clock)
    : clock_(std::move(clock)) {}

std::optional<Clock::time_point> FakeSynthesizer::last_sent() const {
    std::lock_guard lock(mutex_);
    return last_;
}

void FakeSynthesizer::record(SynthCall call) {
    call.when = clock_();
    std::lock_guard lock(mutex_);
    auto failing = std::find(fail_.begin(), fail_.end(), call.kind);
    if (failing != fail_.end()) {
        fail_.erase(failing);
        throw std::runtime_error("fake synthesiser failure");
    }
    last_ = call.when;
    if (count_++ < keep_) calls_.push_back(std::move(call));
}

void FakeSynthesizer::move_pointer(int x, int y) {
    SynthCall c;
    c.kind = SynthCall::Kind::Move;
    c.x = x;
    c.y = y;
    record(std::move(c));
}

void FakeSynthesizer::button(std::string_view name, bool press) {
    SynthCall c;
    c.kind = SynthCall::Kind::Button;
    c.button = std::string(name);
    c.press = press;
    record(std::move(c));
}

void FakeSynthesizer::scroll(int dx, int dy) {
    SynthCall c;
    c.kind = SynthCall::Kind::Scroll;
    c.dx = dx;
    c.dy = dy;
    record(std::move(c));
}

bool FakeSynthesizer::key(const Key& key, bool press) {
    if (key.kind() == Key::Kind::Code) return false;
    if (key.kind() == Key::Kind::Character && key.text().empty()) return false;
    if (std::find(untypable.begin(), untypable.end(), _key_to_str(key)) != untypable.end())
        return false;
    SynthCall c;
    c.kind = SynthCall::Kind::Key;
    c.key = key;
    c.press = press;
    record(std::move(c));
    return true;
}

std::vector<SynthCall> FakeSynthesizer::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<std::string> FakeSynthesizer::texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& c : calls_) out.push_back(c.text());
    return out;
}

std::size_t FakeSynthesizer::call_count() const {
    std::lock_guard lock(mutex_);
    return count_;
}

void FakeSynthesizer::keep_at_most(std::size_t n) {
    std::lock_guard lock(mutex_);
    keep_ = n;
}

void FakeSynthesizer::clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
    count_ = 0;
}

void FakeSynthesizer::fail_next(SynthCall::Kind kind) {
    std::lock_guard lock(mutex_);
    fail_.push_back(kind);
}

}  // namespace vo::testing
