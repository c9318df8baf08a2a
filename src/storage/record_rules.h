#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model/macro_event.h"
#include "storage/macro_file.h"

namespace vo {

// Both macro readers refuse documents nested deeper than this (arrays and objects).
inline constexpr int kMaxJsonDepth = 512;

// The rule a loaded record must meet for the list to show it: a numeric "time", a "type",
// and the members its type needs. `number` is 1-based, as the list shows it. Throws.
void check_record(const MacroEvent& event, std::size_t number);

// The errors both readers report, worded alike.
MacroFileError not_json_error(std::string_view cause);
MacroFileError not_json_error_at(std::string_view cause, std::string_view text, std::size_t offset);
MacroFileError no_event_list_error();
MacroFileError not_an_object_error(std::size_t number);
MacroFileError invalid_utf8_error();

// Causes for not_json_error.
inline constexpr std::string_view kCauseEmpty = "o arquivo está vazio";
inline constexpr std::string_view kCauseTruncated = "o documento termina antes da hora";
inline constexpr std::string_view kCauseTrailing = "há texto depois do fim do documento";
inline constexpr std::string_view kCauseTooDeep = "há listas ou objetos aninhados demais";
inline constexpr std::string_view kCauseBadNumber = "há um número inválido ou fora do intervalo";
inline constexpr std::string_view kCauseBadString = "há um texto entre aspas inválido";
inline constexpr std::string_view kCauseUnexpected = "há um caractere inesperado";
inline constexpr std::string_view kCauseExtraComma = "há uma vírgula sobrando";
inline constexpr std::string_view kCauseMissingComma = "falta uma vírgula entre dois valores";
inline constexpr std::string_view kCauseMissingColon = "falta ':' depois do nome de um campo";
inline constexpr std::string_view kCauseUnquotedName =
    "o nome de um campo precisa estar entre aspas";

}  // namespace vo
