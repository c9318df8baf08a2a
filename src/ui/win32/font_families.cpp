#include "ui/font_families.h"

namespace vo::ui {

// Windows ships these with every installation since Windows 8; the emoji and symbol faces cover
// the captions' pictographs. Tahoma, Windows' older dialog face, stands in where Segoe UI is
// missing (Wine).
QStringList ui_font_families() {
    return {QStringLiteral("Segoe UI"), QStringLiteral("Segoe UI Emoji"),
            QStringLiteral("Segoe UI Symbol"), QStringLiteral("Tahoma")};
}

QStringList symbol_font_families() {
    return {QStringLiteral("Segoe UI Symbol"), QStringLiteral("Segoe UI Emoji"),
            QStringLiteral("Segoe UI"), QStringLiteral("Tahoma")};
}

QStringList mono_font_families() {
    return {QStringLiteral("Consolas"), QStringLiteral("Courier New")};
}

}  // namespace vo::ui
