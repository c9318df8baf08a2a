#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/timeline.h"
#include "storage/file_progress.h"

namespace vo {

// A macro document that cannot be read or written. what() is a description for the user, in
// Portuguese, naming the record and the cause where there is one.
class MacroFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses a macro document: an object whose "events" member is the list, or the list itself.
// Accepted only when every element is an object with a numeric "time" and a "type", every
// "mouse_click" also has "pressed", "button", "x" and "y", and every "mouse_scroll" and
// "mouse_move" has "x" and "y". Throws MacroFileError otherwise.
EventList parse_macro_document(std::string_view utf8);
// `progress`, when given, follows the read or the write from another thread. A file that cannot
// be a macro is refused from its first bytes, and one that needs more memory than is free
// (`free_memory`, when given, stands in for what the system says) before it is read.
EventList read_macro_file(const std::filesystem::path& path, FileProgress* progress = nullptr,
                          std::optional<std::uint64_t> free_memory = std::nullopt);

// The document for these records: {"app", "version", "events"}, 2-space indented, no final
// line break.
std::string macro_document_text(const EventList& events, FileProgress* progress = nullptr);
// Writes through a temporary file in the same folder renamed over the target, so a failed
// write leaves the previous file whole. Throws MacroFileError.
void write_macro_file(const std::filesystem::path& path, const EventList& events,
                      FileProgress* progress = nullptr);

}  // namespace vo
