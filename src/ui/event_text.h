#pragma once

#include <QString>

#include "model/macro_event.h"

namespace vo::ui {

// The list's "Ação" column: a symbol and a word for the five known types, the raw type text
// for any other.
QString _pretty_type(const MacroEvent& event);

// The list's "Detalhes" column: what the record does, in a line.
QString _pretty_details(const MacroEvent& event);

// The list's "Tempo (s)" column: the time with three decimals (a time that is not a number is
// shown as the file gave it).
QString time_text(const MacroEvent& event);

}  // namespace vo::ui
