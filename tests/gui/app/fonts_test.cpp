#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPushButton>
#include <QSet>
#include <QString>

#include "app_harness.h"
#include "ui/content_area.h"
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

// The text inside the string literals of a C++ source (comments and character literals left out),
// as it is written: escapes stay as they are.
std::string string_literals(const std::string& code) {
    std::string out;
    const auto word_char = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    };
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        const char next = i + 1 < code.size() ? code[i + 1] : '\0';
        if (c == '/' && next == '/') {
            i = std::min(code.find('\n', i), code.size());
        } else if (c == '/' && next == '*') {
            i = std::min(code.find("*/", i + 2), code.size()) + 1;
        } else if (c == 'R' && next == '"' &&
                   (i == 0 || !word_char(code[i - 1]) || code[i - 1] == '8' || code[i - 1] == 'u' ||
                    code[i - 1] == 'U' || code[i - 1] == 'L')) {
            const std::size_t open = code.find('(', i + 2);
            const std::string close = ")" + code.substr(i + 2, open - i - 2) + "\"";
            const std::size_t end = std::min(code.find(close, open), code.size());
            out += code.substr(open + 1, end - open - 1) + "\n";
            i = end + close.size() - 1;
        } else if (c == '"' || (c == '\'' && (i == 0 || !word_char(code[i - 1])))) {
            // A ' after a digit or letter is a digit separator (1'000), not a literal.
            std::size_t j = i + 1;
            for (; j < code.size() && code[j] != c; ++j) {
                if (code[j] == '\\' && j + 1 < code.size()) {
                    if (c == '"') out += code[j];
                    ++j;
                }
                if (c == '"') out += code[j];
            }
            if (c == '"') out += '\n';
            i = j;
        }
    }
    return out;
}

// Every character beyond ASCII in the program's own texts: the string literals of its sources.
QSet<char32_t> program_characters() {
    QSet<char32_t> found;
    QDirIterator files(QStringLiteral(VO_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString texts = QString::fromUtf8(string_literals(file.readAll().toStdString()));
        for (char32_t cp : texts.toUcs4())
            if (cp > 0x7f) found.insert(cp);
    }
    return found;
}

bool has_glyph(const QStringList& families, char32_t cp) {
    const QStringList installed = QFontDatabase::families();
    return std::any_of(families.begin(), families.end(), [&](const QString& family) {
        return installed.contains(family) && QFontMetrics(QFont(family, 10)).inFontUcs4(cp);
    });
}

// The reading of the sources finds what the texts hold: letters, symbols and emoji, and nothing
// from a comment or a character literal.
TEST(Fonts, TheProgramsCharactersAreReadFromItsStringLiterals) {
    EXPECT_EQ(string_literals("x = 1'000; // \"no\"\n/* \"no\" */ f('\"', \"a\\\"b\", R\"(c)\");"),
              "a\\\"b\nc\n");
    const QSet<char32_t> found = program_characters();
    for (char32_t cp : {U'ç', U'⏸', U'🧹'})
        EXPECT_TRUE(found.contains(cp)) << std::hex << static_cast<unsigned>(cp);
}

// Every character of the program's texts is drawn by one of the faces ui_font() asks for, so no
// box or blank shows up on Linux where "Segoe UI" is missing.
TEST(Fonts, EverySymbolOfTheTextsHasAGlyph) {
    const QStringList wanted = vo::ui::ui_font(10).families();
    VO_SKIP_WITHOUT_FACES(wanted);
    for (char32_t cp : program_characters())
        EXPECT_TRUE(has_glyph(wanted, cp)) << "U+" << std::hex << static_cast<unsigned>(cp);
}

// The toolbar's symbols come from the symbol faces, none left to an unnamed fallback.
TEST(Fonts, EveryToolbarSymbolHasAGlyphInTheSymbolFaces) {
    const QStringList wanted = vo::ui::symbol_font(18).families();
    VO_SKIP_WITHOUT_FACES(wanted);
    vo::test::AppHarness h;
    vo::MacroApp* app = h.start();
    ASSERT_TRUE(h.wait_ready());
    const vo::ui::ContentArea& c = *app->content_area();
    for (const QPushButton* button : {c.btn_add, c.btn_edit, c.btn_duplicate, c.btn_move_up,
                                      c.btn_move_down, c.btn_delete, c.btn_clear}) {
        ASSERT_FALSE(button->text().isEmpty()) << button->accessibleName().toStdString();
        for (char32_t cp : button->text().toUcs4())
            EXPECT_TRUE(has_glyph(wanted, cp)) << "U+" << std::hex << static_cast<unsigned>(cp);
    }
}

TEST(Fonts, TheCounterFontIsMonospaced) {
    const QStringList wanted = vo::ui::mono_font(12).families();
    VO_SKIP_WITHOUT_FACES(wanted);
    const QFontInfo info(vo::ui::mono_font(12));
    EXPECT_TRUE(info.fixedPitch()) << info.family().toStdString();
}

}  // namespace
