#include "model/timeline.h"

#include <cmath>
#include <utility>

namespace vo {

bool earlier_in_time(const MacroEvent& a, const MacroEvent& b) {
    // A record without a numeric time sorts last rather than breaking the ordering.
    const double ta = a.time(), tb = b.time();
    if (std::isnan(tb)) return !std::isnan(ta);
    if (std::isnan(ta)) return false;
    return ta < tb;
}

Timeline::Timeline() : list_(std::make_shared<EventList>()) {}

std::size_t Timeline::size() const {
    std::lock_guard lock(mutex_);
    return list_->size();
}

std::optional<MacroEvent> Timeline::at(std::size_t pos) const {
    std::lock_guard lock(mutex_);
    if (pos >= list_->size()) return std::nullopt;
    return (*list_)[pos];
}

double Timeline::last_time() const {
    std::lock_guard lock(mutex_);
    return list_->empty() ? 0.0 : list_->back().time();
}

EventList Timeline::copy_all() const {
    std::lock_guard lock(mutex_);
    return *list_;
}

Timeline::ListRef Timeline::current() const {
    std::lock_guard lock(mutex_);
    return list_;
}

std::optional<MacroEvent> Timeline::read_from(const ListRef& list, std::size_t pos) const {
    std::lock_guard lock(mutex_);
    if (!list || pos >= list->size()) return std::nullopt;
    return (*list)[pos];
}

std::size_t Timeline::size_of(const ListRef& list) const {
    std::lock_guard lock(mutex_);
    return list ? list->size() : 0;
}

void Timeline::append(MacroEvent event) {
    std::lock_guard lock(mutex_);
    list_->push_back(std::move(event));
}

bool Timeline::append_if(const std::atomic<bool>& gate, MacroEvent event) {
    std::lock_guard lock(mutex_);
    if (!gate.load()) return false;
    list_->push_back(std::move(event));
    return true;
}

void Timeline::with_lock(const std::function<void()>& fn) {
    std::lock_guard lock(mutex_);
    fn();
}

void Timeline::reset() {
    adopt({});
}

void Timeline::adopt(EventList events) {
    // The old list may hold a million records: they are freed here, outside the lock.
    exchange(std::make_shared<EventList>(std::move(events)));
}

std::shared_ptr<EventList> Timeline::exchange(std::shared_ptr<EventList> list) {
    if (!list) list = std::make_shared<EventList>();
    std::lock_guard lock(mutex_);
    return std::exchange(list_, std::move(list));
}

void Timeline::edit(const std::function<void(EventList&)>& fn) {
    std::lock_guard lock(mutex_);
    fn(*list_);
}

}  // namespace vo
