#include "model/timeline.h"

#include <algorithm>
#include <cmath>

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

bool Timeline::visit(std::size_t pos, const std::function<void(const MacroEvent&)>& fn) const {
    std::lock_guard lock(mutex_);
    if (pos >= list_->size()) return false;
    fn((*list_)[pos]);
    return true;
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

void Timeline::erase(std::vector<std::size_t> positions) {
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    std::lock_guard lock(mutex_);
    EventList& list = *list_;
    // One compacting pass instead of one erase per position.
    std::size_t out = 0;
    auto next = positions.begin();
    for (std::size_t in = 0; in < list.size(); ++in) {
        if (next != positions.end() && *next == in) {
            ++next;
            continue;
        }
        if (out != in) list[out] = std::move(list[in]);
        ++out;
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(out), list.end());
}

bool Timeline::duplicate(std::size_t pos) {
    std::lock_guard lock(mutex_);
    EventList& list = *list_;
    if (pos >= list.size()) return false;
    MacroEvent copy = list[pos];
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(pos) + 1, std::move(copy));
    return true;
}

bool Timeline::swap(std::size_t a, std::size_t b) {
    std::lock_guard lock(mutex_);
    EventList& list = *list_;
    if (a >= list.size() || b >= list.size()) return false;
    std::swap(list[a], list[b]);
    return true;
}

bool Timeline::replace(std::size_t pos, MacroEvent event) {
    std::lock_guard lock(mutex_);
    if (pos >= list_->size()) return false;
    (*list_)[pos] = std::move(event);
    return true;
}

void Timeline::sort_by_time() {
    std::lock_guard lock(mutex_);
    std::stable_sort(list_->begin(), list_->end(), earlier_in_time);
}

}  // namespace vo
