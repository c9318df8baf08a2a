#pragma once

#include <cstddef>
#include <string_view>

#include "model/timeline.h"
#include "storage/file_progress.h"

namespace vo {

// The fast macro reader: simdjson's on-demand parser, building compact records straight from
// the text. `capacity` is how many bytes may be read from text.data() (at least text.size());
// with less than simdjson's padding beyond the text, the text is copied first. Expects text
// that is already known to be UTF-8 and not empty. Throws MacroFileError.
EventList read_events_simdjson(std::string_view text, std::size_t capacity,
                               FileProgress* progress = nullptr);

}  // namespace vo
