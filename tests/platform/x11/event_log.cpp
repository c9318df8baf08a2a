#include "event_log.h"

#include <utility>

namespace vo::platform {

ListenerCallbacks EventLog::callbacks() {
    ListenerCallbacks cb;
    cb.on_move = [this](const MoveEvent& e) {
        add("move " + std::to_string(e.x) + " " + std::to_string(e.y), e.when);
    };
    cb.on_click = [this](const ClickEvent& e) {
        add("click " + e.button + (e.pressed ? " down " : " up ") + std::to_string(e.x) + " " +
                std::to_string(e.y),
            e.when);
    };
    cb.on_scroll = [this](const ScrollEvent& e) {
        add("scroll " + std::to_string(e.dx) + " " + std::to_string(e.dy) + " " +
                std::to_string(e.x) + " " + std::to_string(e.y),
            e.when);
    };
    cb.on_key_press = [this](const KeyEvent& e) { add("press " + _key_to_str(e.key), e.when); };
    cb.on_key_release = [this](const KeyEvent& e) { add("release " + _key_to_str(e.key), e.when); };
    return cb;
}

void EventLog::add(std::string text, Clock::time_point when) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(text));
    times_.push_back(when);
    changed_.notify_all();
}

std::vector<std::string> EventLog::wait_for(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return entries_.size() >= count; });
    return entries_;
}

std::vector<std::string> EventLog::entries() {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<Clock::time_point> EventLog::times() {
    std::lock_guard lock(mutex_);
    return times_;
}

std::size_t EventLog::size() {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void EventLog::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    times_.clear();
}

}  // namespace vo::platform
