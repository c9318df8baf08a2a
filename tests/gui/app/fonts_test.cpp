#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QString>

#include "ui/palette.h"

namespace {

// Every symbol the program's texts use is drawn by one of the faces ui_font() asks for, so no
// box or blank shows up on Linux where "Segoe UI" is missing.
TEST(Fonts, EverySymbolOfTheTextsHasAGlyph) {
    const QString symbols = QStringLiteral(
        "◈●■▶📄📂💾ℹ＋✎⧉🗑🧹💬⋮🖱⌨↓↑→•×∞⏸çãéíóõ"
        "ú");
    const QStringList installed = QFontDatabase::families();
    const QStringList wanted = vo::ui::ui_font(10).families();
    for (char32_t cp : symbols.toUcs4()) {
        bool found = false;
        for (const QString& family : wanted) {
            if (installed.contains(family) && QFontMetrics(QFont(family, 10)).inFontUcs4(cp)) {
                found = true;
                break;
            }
        }
        EXPECT_TRUE(found) << "U+" << std::hex << static_cast<unsigned>(cp);
    }
}

TEST(Fonts, TheCounterFontIsMonospaced) {
    const QFontInfo info(vo::ui::mono_font(12));
    EXPECT_TRUE(info.fixedPitch()) << info.family().toStdString();
}

}  // namespace
