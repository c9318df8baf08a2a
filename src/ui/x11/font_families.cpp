#include "ui/font_families.h"

namespace vo::ui {

// "Segoe UI" where it is installed; otherwise the nearest sans face stands in, and the symbol and
// emoji faces cover the glyphs it lacks.
QStringList ui_font_families() {
    return {QStringLiteral("Segoe UI"),         QStringLiteral("Noto Sans"),
            QStringLiteral("DejaVu Sans"),      QStringLiteral("Noto Sans Symbols2"),
            QStringLiteral("Noto Color Emoji"), QStringLiteral("Droid Sans Fallback")};
}

QStringList symbol_font_families() {
    return {QStringLiteral("Noto Sans Symbols2"), QStringLiteral("Noto Sans Math"),
            QStringLiteral("DejaVu Sans"),        QStringLiteral("Noto Sans"),
            QStringLiteral("Noto Color Emoji"),   QStringLiteral("Droid Sans Fallback")};
}

QStringList mono_font_families() {
    return {QStringLiteral("Consolas"), QStringLiteral("Noto Sans Mono"),
            QStringLiteral("DejaVu Sans Mono")};
}

}  // namespace vo::ui
