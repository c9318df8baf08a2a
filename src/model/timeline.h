#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "model/macro_event.h"

namespace vo {

using EventList = std::vector<MacroEvent>;

// The order of a sort by time: earlier first; a record without a numeric time after every
// record that has one. Sorts that keep equal records in place (stable) use it.
bool earlier_in_time(const MacroEvent& a, const MacroEvent& b);

// The macro being edited, recorded or played: a list of records behind one lock, held through
// shared ownership. Starting afresh installs a new list rather than emptying the old one, so a
// playback pass walking the old list keeps it until the pass ends. Positions are 0-based.
class Timeline {
public:
    // A list as a playback pass holds it; read its records through read_from().
    using ListRef = std::shared_ptr<const EventList>;

    Timeline();
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;

    // Reading.
    std::size_t size() const;
    std::optional<MacroEvent> at(std::size_t pos) const;
    // The last record's time (not the largest), 0.0 when empty.
    double last_time() const;
    EventList copy_all() const;

    // The list installed now, and a copy of one of its records taken under the lock (nullopt
    // past its current end), for a playback pass.
    ListRef current() const;
    std::optional<MacroEvent> read_from(const ListRef& list, std::size_t pos) const;
    std::size_t size_of(const ListRef& list) const;

    // Changes.
    void append(MacroEvent event);
    // Appends only while `gate` is true, checked under the lock (so nothing lands after the
    // recorder clears it under the same lock, see with_lock()).
    bool append_if(const std::atomic<bool>& gate, MacroEvent event);
    // Runs fn under the timeline lock.
    void with_lock(const std::function<void()>& fn);
    void reset();
    void adopt(EventList events);
    // Installs `list` (null means a new empty one) and hands back the one it replaces, so that
    // an undo can put that very list back without copying it.
    std::shared_ptr<EventList> exchange(std::shared_ptr<EventList> list);
    // Runs fn on the installed list under the lock.
    void edit(const std::function<void(EventList&)>& fn);

private:
    mutable std::mutex mutex_;
    std::shared_ptr<EventList> list_;
};

}  // namespace vo
