#pragma once

#include <cstddef>
#include <functional>

#include "model/timeline.h"

namespace vo {

// Moves large runs of records on several threads. Closing the gap of a million deleted records
// in the middle of ten million moves hundreds of megabytes: one thread is held back by the memory,
// and a fresh buffer costs a page fault per page besides (dearer than the copy on a virtual
// machine). Small runs stay on the calling thread. Every call returns once all is done.
class RecordShifter {
public:
    // Moves records [from, to) of `list` so that they start at `dest`; the two spans may overlap.
    // The slots left behind hold moved-from records.
    static void shift(EventList& list, std::size_t from, std::size_t to, std::size_t dest);
    // Moves n records from src (from src_at on) onto those of another list (from dst_at on).
    static void move_across(EventList& src, std::size_t src_at, EventList& dst, std::size_t dst_at,
                            std::size_t n);
    // Maps in the pages of a fresh buffer before it is filled.
    static void touch(void* data, std::size_t bytes);
    // Splits [0, count) into parts of at least min_part and runs part(begin, end) for each, on
    // several threads when there are several parts.
    static void for_parts(std::size_t count, std::size_t min_part,
                          const std::function<void(std::size_t, std::size_t)>& part);
};

}  // namespace vo
