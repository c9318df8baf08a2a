#include "storage/macro_reader.h"

#include "model/utf8.h"
#include "storage/json_syntax.h"
#include "storage/record_rules.h"
#include "storage/sax_macro_reader.h"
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

void check_macro_text_start(std::string_view start, bool whole) {
    if (whole) return;
    const std::size_t skipped = start.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const std::size_t at = start.find_first_not_of(" \t\r\n", skipped);
    if (at == std::string_view::npos) return;
    const auto c = static_cast<unsigned char>(start[at]);
    if (c == '{' || c == '[') return;
    // A text, a number, true, false or null.
    if (std::string_view("\"-0123456789tfn").find(static_cast<char>(c)) != std::string_view::npos)
        throw no_event_list_error();
    if (c >= 0x80) {
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        if (at + length > start.size()) return;
        if (!is_valid_utf8(start.substr(at, length))) throw invalid_utf8_error();
    }
    throw not_json_error_at(kCauseUnexpected, start, at);
}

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
    // Whatever else is wrong, a text that is not UTF-8 is reported as that. simdjson checks the
    // whole text before it reads any of it, so its reader is spared a pass of its own over a
    // text that turns out fine.
    const bool reader_checks_utf8 = kind == MacroReaderKind::Simdjson;
    if (!reader_checks_utf8 && !is_valid_utf8(text)) throw invalid_utf8_error();
    const auto refuse = [&](MacroFileError e) {
        return reader_checks_utf8 && !is_valid_utf8(text) ? invalid_utf8_error() : e;
    };
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        throw refuse(not_json_error(kCauseEmpty));
    // JSON has no raw NUL anywhere, and nlohmann's reader would take one for the end of the text.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos)
        throw refuse(not_json_error_at(kCauseUnexpected, whole, nul + skipped));
    // nlohmann's reader would skip a second mark by itself.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        throw refuse(not_json_error_at(kCauseUnexpected, whole, skipped));
    try {
        return read_events(text, capacity, kind, progress);
    } catch (const MacroFileError&) {
        if (reader_checks_utf8 && !is_valid_utf8(text)) throw invalid_utf8_error();
        // A text that is not JSON says where and why the same way whichever reader read it,
        // and before anything a record holds.
        if (const auto e = find_json_syntax_error(text))
            throw not_json_error_at(e->cause, whole, e->offset + skipped);
        throw;
    }
}

}  // namespace vo
