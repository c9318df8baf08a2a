#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/macro_event.h"

namespace vo {

// Appends JSON text to a string in the layouts of Python's json module: indented (indent=2,
// separators "," and ": ") or on one line (separators ", " and ": "); with ensure_ascii every
// character outside printable ASCII is escaped as \uXXXX, otherwise UTF-8 is written as itself.
// Reals in their shortest round-trip form (format_real).
class JsonWriter {
public:
    JsonWriter(std::string& out, bool ensure_ascii) : out_(out), ensure_ascii_(ensure_ascii) {}

    void raw(std::string_view text) { out_.append(text); }
    void newline_indent(int level);
    void string(std::string_view text);
    void integer(std::int64_t value);
    void real(double value);
    void boolean(bool value) { out_.append(value ? "true" : "false"); }
    // Any value; nested lines at `level` + 1 (two spaces per level).
    void indented(const Json& value, int level);
    void one_line(const Json& value);

private:
    void escaped_code_unit(unsigned unit);

    std::string& out_;
    bool ensure_ascii_;
};

}  // namespace vo
