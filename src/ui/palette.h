#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include "ui/font_families.h"

namespace vo::ui {

// The colours every window uses.
inline const QString ACCENT = QStringLiteral("#39FF14");
inline const QString ACCENT_HOV = QStringLiteral("#2ECC71");
inline const QString BG_DARK = QStringLiteral("#0B0F19");
inline const QString BG_PANEL = QStringLiteral("#131A2A");
inline const QString BG_CARD = QStringLiteral("#1B2438");
inline const QString TXT_MUTED = QStringLiteral("#7A879C");
inline const QString TXT_LIGHT = QStringLiteral("#E6ECF5");
inline const QString DANGER = QStringLiteral("#E74C3C");
inline const QString WARN = QStringLiteral("#F1C40F");
inline const QString INFO = QStringLiteral("#3498DB");
inline const QString SITE_GRAY = QStringLiteral("#5E6B7D");

// Font sizes are in pixels (device-independent, so they scale with the screen): the window is laid
// out for a 1200 x 620 area, which point sizes would overflow on a 96 dpi screen.
inline QFont ui_font(int pixel_size, bool bold = false) {
    QFont f;
    f.setFamilies(ui_font_families());
    f.setPixelSize(pixel_size);
    f.setBold(bold);
    return f;
}

// A symbol-only button's face: regular weight, since a symbol face without a bold cut would be
// emboldened by smearing, which blurs it.
inline QFont symbol_font(int pixel_size) {
    QFont f;
    f.setFamilies(symbol_font_families());
    f.setPixelSize(pixel_size);
    return f;
}

// The same faces in points, for the floating bar: a small window of its own whose sizes are
// meant as the platform means them, a third larger than pixels at 96 dpi, so that its buttons
// stay comfortably clickable.
inline QFont ui_font_pt(int points, bool bold = false) {
    QFont f = ui_font(1, bold);
    f.setPointSize(points);
    return f;
}

// "Consolas" for the floating bar's counter, in points like the rest of the bar.
inline QFont mono_font(int points, bool bold = false) {
    QFont f;
    f.setFamilies(mono_font_families());
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

}  // namespace vo::ui
