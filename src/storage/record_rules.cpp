#include "storage/record_rules.h"

#include <algorithm>
#include <cmath>

#include "model/wide_integer.h"

namespace vo {
namespace {

MacroFileError missing(std::size_t number, std::string_view member) {
    return MacroFileError("O evento " + std::to_string(number) + " não tem o campo \"" +
                          std::string(member) + "\".");
}

// The members the program reads, as opposed to those it only keeps.
constexpr std::string_view kReadMembers[] = {"type",    "time", "x",  "y",  "button",
                                             "pressed", "dx",   "dy", "key"};

}  // namespace

void check_record(const MacroEvent& event, std::size_t number) {
    // The readers keep an integer too wide for 64 bits as its digits; read as a real it would be
    // written back changed.
    if (const Json* full = event.full(); full && full->is_object())
        for (std::string_view m : kReadMembers)
            if (const auto it = full->find(m); it != full->end() && wide_integer_digits(*it))
                throw MacroFileError("O campo \"" + std::string(m) + "\" do evento " +
                                     std::to_string(number) + " é um número fora do intervalo.");
    if (!event.has("time")) throw missing(number, "time");
    if (std::isnan(event.time()))
        throw MacroFileError("O campo \"time\" do evento " + std::to_string(number) +
                             " não é um número.");
    if (!event.has("type")) throw missing(number, "type");
    switch (event.type()) {
        case EventType::MouseClick:
            for (std::string_view m : {"pressed", "button", "x", "y"})
                if (!event.has(m)) throw missing(number, m);
            break;
        case EventType::MouseScroll:
        case EventType::MouseMove:
            for (std::string_view m : {"x", "y"})
                if (!event.has(m)) throw missing(number, m);
            break;
        default:
            break;
    }
}

MacroFileError not_json_error(std::string_view cause) {
    return MacroFileError("O arquivo não é um JSON válido: " + std::string(cause) + ".");
}

MacroFileError not_json_error_at(std::string_view cause, std::string_view text,
                                 std::size_t offset) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const std::size_t line =
        1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t line_start = before.rfind('\n');
    const std::string_view in_line =
        line_start == std::string_view::npos ? before : before.substr(line_start + 1);
    // Columns count characters, not bytes.
    std::size_t column = 1;
    for (unsigned char c : in_line)
        if ((c & 0xC0) != 0x80) ++column;
    return MacroFileError("O arquivo não é um JSON válido: " + std::string(cause) + " (linha " +
                          std::to_string(line) + ", coluna " + std::to_string(column) + ").");
}

MacroFileError no_event_list_error() {
    return MacroFileError("O arquivo não contém uma lista de eventos.");
}

MacroFileError not_an_object_error(std::size_t number) {
    return MacroFileError("O evento " + std::to_string(number) + " não é um objeto.");
}

MacroFileError invalid_utf8_error() {
    return MacroFileError("O arquivo não é um texto UTF-8 válido.");
}

}  // namespace vo
