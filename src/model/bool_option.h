#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>

namespace vo {

// A user option holding a boolean; read from any thread, set on the UI thread. Observers are
// told of every change, on the thread that made it.
class BoolOption {
public:
    using Observer = std::function<void(bool)>;

    BoolOption() : BoolOption(false) {}
    explicit BoolOption(bool initial) : value_(initial) {}
    BoolOption(const BoolOption&) = delete;
    BoolOption& operator=(const BoolOption&) = delete;

    bool get() const { return value_.load(std::memory_order_acquire); }
    void set(bool value);

    int subscribe(Observer observer);
    void unsubscribe(int id);

private:
    std::atomic<bool> value_;
    mutable std::mutex mutex_;
    std::map<int, Observer> observers_;
    int next_id_ = 1;
};

}  // namespace vo
