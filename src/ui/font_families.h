#pragma once

#include <QStringList>

namespace vo::ui {

// The font families the interface asks for, first choice first. Each platform names only the
// faces it has, so that no font the platform does not ship is ever picked (src/ui/<platform>/).
QStringList ui_font_families();
QStringList mono_font_families();
// For buttons that show only a symbol: faces drawn as outlines (crisp at every scale) first,
// colour emoji only for what they alone have.
QStringList symbol_font_families();

}  // namespace vo::ui
