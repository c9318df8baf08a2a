#include "storage/macro_file.h"

#include <array>
#include <limits>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "model/app_info.h"
#include "storage/atomic_file.h"
#include "storage/free_memory.h"
#include "storage/json_writer.h"
#include "storage/macro_reader.h"
#include "storage/page_prefetcher.h"

namespace vo {
namespace {

// A write's share for building the text, before the bytes go to the disk.
constexpr double kTextShare = 0.8;

// The memory a read takes per byte of the file: the text, the fast reader's index of it and the
// records (measured: a 170 MB file of usual records peaks at 530 MB).
constexpr std::uint64_t kMemoryPerByte = 3;

// "4,0 GB", "53 bytes".
std::string size_text(std::uint64_t bytes) {
    constexpr std::pair<std::uint64_t, const char*> units[] = {
        {std::uint64_t{1} << 30, "GB"}, {std::uint64_t{1} << 20, "MB"}, {1024, "KB"}};
    for (const auto& [unit, name] : units) {
        if (bytes < unit) continue;
        const std::uint64_t tenths = (bytes * 10 + unit / 2) / unit;
        return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " " + name;
    }
    return std::to_string(bytes) + " bytes";
}

// Record members sit three levels deep: document, "events", record.
constexpr std::string_view kMember = "\n      \"";

// What comes before each member's value in a compact record of each type ("{" + kMember +
// "type\": \"mouse_move\"", the type being known, then "," + kMember + "time\": ", ...), put
// together once: appended piece by piece for every member they made the text a tenth slower to
// build.
using Openings = std::array<std::vector<std::string>, std::size(kKnownEventTypes) + 1>;

Openings make_openings() {
    Openings all;
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (const RecordMember& m : compact_layout(static_cast<EventType>(i))) {
            std::string opening(all[i].empty() ? "{" : ",");
            opening.append(kMember).append(m.name).append("\": ");
            if (m.kind == MemberKind::Type)  // a name of the program's own, nothing to escape
                opening.append("\"")
                    .append(event_type_name(static_cast<EventType>(i)))
                    .append("\"");
            all[i].push_back(std::move(opening));
        }
    }
    return all;
}

const Openings kOpenings = make_openings();

// The compact records, written directly in the layout the generic writer would give them.
void append_compact(std::string& out, JsonWriter& w, const MacroEvent& e) {
    const auto layout = compact_layout(e.type());
    const std::vector<std::string>& openings = kOpenings[static_cast<std::size_t>(e.type())];
    for (std::size_t i = 0; i < layout.size(); ++i) {
        out.append(openings[i]);
        switch (layout[i].kind) {
            case MemberKind::Type:  // in the opening
                break;
            case MemberKind::Real:
                w.real(e.time());
                break;
            case MemberKind::Integer:
                w.integer(e.integer(layout[i].slot));
                break;
            case MemberKind::Text:
                w.string(e.text());
                break;
            case MemberKind::Truth:
                w.boolean(e.pressed());
                break;
            case MemberKind::Picture:  // never compact
            case MemberKind::Place:
                break;
        }
    }
    out.append("\n    }");
}

}  // namespace

EventList parse_macro_document(std::string_view utf8) {
    return parse_macro_text(utf8, utf8.size(), default_macro_reader());
}

EventList read_macro_file(const std::filesystem::path& path, FileProgress* progress,
                          std::optional<std::uint64_t> free_memory) {
    const auto check_start = [&](std::string_view start, std::uint64_t size) {
        check_macro_text_start(start, start.size() < kFileStartBytes);
        if (!free_memory) free_memory = free_memory_bytes();
        if (free_memory && size > *free_memory / kMemoryPerByte)
            throw MacroFileError("Não foi possível ler o arquivo: o arquivo (" + size_text(size) +
                                 ") precisa de mais memória do que há livre (" +
                                 size_text(*free_memory) + ").");
    };
    std::string text;
    try {
        text = read_file_bytes(path, 64, std::numeric_limits<std::size_t>::max(), check_start);
    } catch (const std::system_error& e) {
        throw MacroFileError("Não foi possível ler o arquivo: " + describe_file_error(e.code()) +
                             ".");
    } catch (const std::bad_alloc&) {
        throw MacroFileError("Não foi possível ler o arquivo: memória insuficiente.");
    }
    if (progress) progress->report(0.0, FileProgress::kBytesRead, 1, 1);
    EventList events = parse_macro_text(text, text.capacity(), default_macro_reader(), progress);
    if (progress) progress->report(0.0, 1.0, 1, 1);
    return events;
}

std::string macro_document_text(const EventList& events, FileProgress* progress) {
    std::string out;
    out.reserve(64 + events.size() * 96);
    const PagePrefetcher prefetch(out.data(), out.capacity());
    JsonWriter w(out, false);
    out.append("{\n  \"app\": ");
    w.string(APP_TITLE);
    out.append(",\n  \"version\": ");
    w.string(APP_VER);
    out.append(",\n  \"events\": ");
    if (events.empty()) {
        out.append("[]");
    } else {
        out.append("[");
        for (std::size_t i = 0; i < events.size(); ++i) {
            const MacroEvent& e = events[i];
            out.append(i ? ",\n    " : "\n    ");
            if (progress && i % FileProgress::kEvery == 0)
                progress->report(0.0, kTextShare, i, events.size());
            if (e.is_compact())
                append_compact(out, w, e);
            else
                w.indented(*e.full(), 2);
        }
        out.append("\n  ]");
    }
    out.append("\n}");
    return out;
}

void write_macro_file(const std::filesystem::path& path, const EventList& events,
                      FileProgress* progress) {
    try {
        write_file_atomically(path, macro_document_text(events, progress));
        if (progress) progress->report(0.0, 1.0, 1, 1);
    } catch (const std::system_error& e) {
        throw MacroFileError("Não foi possível salvar o arquivo: " + describe_file_error(e.code()) +
                             ".");
    } catch (const std::bad_alloc&) {
        throw MacroFileError("Não foi possível salvar o arquivo: memória insuficiente.");
    }
}

}  // namespace vo
