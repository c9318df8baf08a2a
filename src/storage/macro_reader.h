#pragma once

#include <cstddef>
#include <string_view>

#include "model/timeline.h"
#include "storage/file_progress.h"

namespace vo {

// The two readers of macro documents. Both apply the same rules and report the same errors;
// Simdjson is the fast one, Sax the one every build has.
enum class MacroReaderKind { Simdjson, Sax };

bool macro_reader_available(MacroReaderKind kind);
// Simdjson where the build has it.
MacroReaderKind default_macro_reader();

// Refuses, from its start alone, a document longer than that start whose first value (after one
// byte-order mark and blanks) is not a list or an object, and so cannot be a macro; throws
// MacroFileError. Says nothing of a start that is the whole text (parse_macro_text words the
// fault in the whole of it) nor of one that is all blanks.
void check_macro_text_start(std::string_view start, bool whole);

// Parses a macro document with one reader. `capacity` is how many bytes may be read from
// text.data() (at least text.size()); spare bytes after the text spare the fast reader a copy.
// Refuses invalid UTF-8 and an empty text; a leading byte-order mark is skipped. Throws
// MacroFileError. The fast reader reports its progress over the records.
EventList parse_macro_text(std::string_view text, std::size_t capacity, MacroReaderKind kind,
                           FileProgress* progress = nullptr);

}  // namespace vo
