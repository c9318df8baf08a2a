#include <gtest/gtest.h>

#include <algorithm>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QString>

#include "ui/palette.h"

namespace {

// A system with none of the faces asked for has nothing for the checks below to look at. Windows
// has the first face of each list (the Wine test prefix, a stand-in under its name: see
// scripts/wine-prefix.sh), so there a missing one fails.
#ifdef _WIN32
#define VO_SKIP_WITHOUT_FACES(faces)                                  \
    ASSERT_TRUE(QFontDatabase::families().contains((faces).value(0))) \
        << "not installed: " << (faces).value(0).toStdString()
#else
bool none_installed(const QStringList& families) {
    const QStringList installed = QFontDatabase::families();
    return std::none_of(families.begin(), families.end(),
                        [&](const QString& f) { return installed.contains(f); });
}

#define VO_SKIP_WITHOUT_FACES(faces) \
    if (none_installed(faces))       \
    GTEST_SKIP() << "none of these faces is installed: " << (faces).join(", ").toStdString()
#endif

// Every symbol the program's texts use is drawn by one of the faces ui_font() asks for, so no
// box or blank shows up on Linux where "Segoe UI" is missing.
TEST(Fonts, EverySymbolOfTheTextsHasAGlyph) {
    const QString symbols = QStringLiteral(
        "◈●■▶📄📂💾ℹ＋✎⧉🗑🧹💬⋮🖱⌨↓↑→•×∞⏸çãéíóõ"
        "ú");
    const QStringList installed = QFontDatabase::families();
    const QStringList wanted = vo::ui::ui_font(10).families();
    VO_SKIP_WITHOUT_FACES(wanted);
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

// The toolbar's symbols come from the symbol faces, none left to an unnamed fallback.
TEST(Fonts, EveryToolbarSymbolHasAGlyphInTheSymbolFaces) {
    const QStringList installed = QFontDatabase::families();
    const QStringList wanted = vo::ui::symbol_font(18).families();
    VO_SKIP_WITHOUT_FACES(wanted);
    for (char32_t cp : QStringLiteral("＋✎⧉↑↓🗑🧹").toUcs4()) {
        bool found = false;
        for (const QString& family : wanted)
            found = found ||
                    (installed.contains(family) && QFontMetrics(QFont(family, 10)).inFontUcs4(cp));
        EXPECT_TRUE(found) << "U+" << std::hex << static_cast<unsigned>(cp);
    }
}

TEST(Fonts, TheCounterFontIsMonospaced) {
    const QStringList wanted = vo::ui::mono_font(12).families();
    VO_SKIP_WITHOUT_FACES(wanted);
    const QFontInfo info(vo::ui::mono_font(12));
    EXPECT_TRUE(info.fixedPitch()) << info.family().toStdString();
}

}  // namespace
