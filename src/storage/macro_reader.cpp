#include "storage/macro_reader.h"

#include "storage/json_syntax.h"
#include "storage/record_rules.h"
#include "storage/sax_macro_reader.h"
#include "storage/utf8.h"
#ifdef VO_HAVE_SIMDJSON
#include "storage/simdjson_macro_reader.h"
#endif

namespace vo {

bool macro_reader_available(MacroReaderKind kind) {
#ifdef VO_HAVE_SIMDJSON
    (void)kind;
    return true;
#else
    return kind == MacroReaderKind::Sax;
#endif
}

MacroReaderKind default_macro_reader() {
#ifdef VO_HAVE_SIMDJSON
    return MacroReaderKind::Simdjson;
#else
    return MacroReaderKind::Sax;
#endif
}

namespace {

EventList read_events(std::string_view text, std::size_t capacity, MacroReaderKind kind,
                      FileProgress* progress) {
#ifdef VO_HAVE_SIMDJSON
    if (kind == MacroReaderKind::Simdjson) return read_events_simdjson(text, capacity, progress);
#else
    (void)capacity;
    (void)kind;
    (void)progress;
#endif
    return read_events_sax(text);
}

}  // namespace

EventList parse_macro_text(std::string_view text, std::size_t capacity, MacroReaderKind kind,
                           FileProgress* progress) {
    if (!macro_reader_available(kind)) kind = default_macro_reader();
    const std::string_view whole = text;
    std::size_t skipped = 0;
    // One byte-order mark (Notepad writes one); a second is text that is not JSON.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
        capacity -= 3;
        skipped = 3;
    }
    if (!is_valid_utf8(text)) throw invalid_utf8_error();
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        throw not_json_error(kCauseEmpty);
    // JSON has no raw NUL anywhere, and nlohmann's reader would take one for the end of the text.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos)
        throw not_json_error_at(kCauseUnexpected, whole, nul + skipped);
    // nlohmann's reader would skip a second mark by itself.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        throw not_json_error_at(kCauseUnexpected, whole, skipped);
    try {
        return read_events(text, capacity, kind, progress);
    } catch (const MacroFileError&) {
        // A text that is not JSON says where and why the same way whichever reader read it,
        // and before anything a record holds.
        if (const auto e = find_json_syntax_error(text))
            throw not_json_error_at(e->cause, whole, e->offset + skipped);
        throw;
    }
}

}  // namespace vo
