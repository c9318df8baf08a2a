#pragma once

#include <string_view>

#include "model/timeline.h"

namespace vo {

// The portable macro reader: nlohmann's SAX parser, building one record at a time (no tree
// for the whole file). Same rules and error texts as the simdjson reader. Expects text that
// is already known to be UTF-8 and not empty. Throws MacroFileError.
EventList read_events_sax(std::string_view text);

}  // namespace vo
