#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>

#include "app_harness.h"
#include "ui/content_area.h"
#include "ui/options_panel.h"
#include "ui/spin_row.h"

namespace {

using vo::MacroApp;
using vo::test::AppHarness;
using vo::test::read_text;
using vo::test::write_text;

// Starts a window on `h`'s home (with its settings file, if any) and waits until it is ready.
MacroApp& started(AppHarness& h) {
    MacroApp* app = h.start();
    EXPECT_TRUE(h.wait_ready());
    return *app;
}

void close_and_wait(AppHarness& h) {
    h.app->close();
    ASSERT_TRUE(h.app_destroyed());
}

TEST(Settings, FirstStartShowsTheDefaults) {
    AppHarness h;
    MacroApp& app = started(h);
    EXPECT_FALSE(std::filesystem::exists(app.settings_file()));
    EXPECT_EQ(app.settings_file(), h.file(".vantorix_ostrelo.json"));
    EXPECT_EQ(app.opt_loops.text(), "1");
    EXPECT_EQ(app.opt_speed.text(), "1.0");
    EXPECT_EQ(app.opt_loop_delay.text(), "0.5");
    EXPECT_TRUE(app.opt_record_scroll.get());
    EXPECT_FALSE(app.opt_record_move.get());
    EXPECT_TRUE(app.opt_ignore_hotkeys.get());
    EXPECT_FALSE(app.float_bar().float_pos);
    EXPECT_EQ(app.float_bar().float_size, "medium");
}

TEST(Settings, ABadSpeedKeepsTheThreeBooleansAndDefaultsTheRest) {
    AppHarness h;
    write_text(
        h.file(".vantorix_ostrelo.json"),
        R"({"record_move": true, "record_scroll": false, "ignore_hotkeys": false, "speed": "rápido",)"
        R"( "loop_delay": 2.0, "loops": 5, "float_size": "large", "float_x": 5, "float_y": 6})");
    MacroApp& app = started(h);
    EXPECT_TRUE(app.opt_record_move.get());
    EXPECT_FALSE(app.opt_record_scroll.get());
    EXPECT_FALSE(app.opt_ignore_hotkeys.get());
    EXPECT_EQ(app.opt_speed.read_real(), 1.0);
    EXPECT_EQ(app.opt_loop_delay.read_real(), 0.5);
    EXPECT_EQ(app.opt_loops.read_int(), 1);
    EXPECT_EQ(app.float_bar().float_size, "medium");
    EXPECT_FALSE(app.float_bar().float_pos);
}

TEST(Settings, BarSizeAndPositionAreRead) {
    AppHarness h;
    write_text(h.file(".vantorix_ostrelo.json"),
               R"({"speed": 2.5, "float_size": "large", "float_x": 100.7, "float_y": -20})");
    MacroApp& app = started(h);
    EXPECT_EQ(app.opt_speed.read_real(), 2.5);
    EXPECT_EQ(app.float_bar().float_size, "large");
    EXPECT_EQ(app.float_bar().float_pos, std::make_pair(100, -20));
}

TEST(Settings, ACloseBeforeTheSettingsWereReadLeavesTheFileAlone) {
    AppHarness h;
    const std::string mine =
        R"({"speed": 2.5, "loops": 4, "float_size": "large", "float_x": 100, "float_y": 200})";
    write_text(h.file(".vantorix_ostrelo.json"), mine);
    // Alt+F4 on the loading popup, long before the worker gets to the settings.
    h.start({std::chrono::milliseconds(5000), std::chrono::milliseconds(0),
             std::chrono::milliseconds(0)});
    close_and_wait(h);
    EXPECT_EQ(read_text(h.file(".vantorix_ostrelo.json")), mine);
}

// The program runs on the defaults, and does not put them over a file it could not read.
TEST(Settings, AFileThatCouldNotBeReadIsLeftAloneAtClose) {
    const std::string head = R"({"speed": 2.5, "pad": ")";
    const std::string big = head + std::string(1 << 20, ' ') + "\"}";
    AppHarness h;
    write_text(h.file(".vantorix_ostrelo.json"), big);
    MacroApp& app = started(h);
    EXPECT_EQ(app.opt_speed.read_real(), 1.0);
    app.opt_loops.set_text("3");
    close_and_wait(h);
    EXPECT_EQ(read_text(h.file(".vantorix_ostrelo.json")), big);
}

TEST(Settings, CloseWritesTheOptionsAndTheNextStartReadsThem) {
    AppHarness h;
    {
        MacroApp& app = started(h);
        app.opt_speed.set_text("2.5");
        app.opt_loops.set_text("3");
        app.opt_record_move.set(true);
        app.float_bar().float_size = "small";
        app.float_bar().float_pos = std::make_pair(40, 60);
        close_and_wait(h);
    }
    const std::string text = read_text(h.file(".vantorix_ostrelo.json"));
    EXPECT_NE(text.find("\"speed\": 2.5"), std::string::npos) << text;
    EXPECT_NE(text.find("\"float_x\": 40"), std::string::npos) << text;

    MacroApp& again = started(h);
    EXPECT_EQ(again.opt_speed.read_real(), 2.5);
    EXPECT_EQ(again.opt_loops.read_int(), 3);
    EXPECT_TRUE(again.opt_record_move.get());
    EXPECT_EQ(again.float_bar().float_size, "small");
    EXPECT_EQ(again.float_bar().float_pos, std::make_pair(40, 60));
}

TEST(Settings, ANonNumberInRepetitionsAtCloseWritesNothing) {
    AppHarness h;
    const std::string before = R"({"speed": 2.0})";
    write_text(h.file(".vantorix_ostrelo.json"), before);
    MacroApp& app = started(h);
    app.opt_loops.set_text("muitas");
    close_and_wait(h);
    EXPECT_EQ(read_text(h.file(".vantorix_ostrelo.json")), before);
}

struct HugeCase {
    const char* name;
    const char* file;
};

class SettingsHugeNumbers : public ::testing::TestWithParam<HugeCase> {};

// The numbers are kept as the file has them, and their read-outs stay inside the options card.
TEST_P(SettingsHugeNumbers, KeepTheOptionsCardItsWidth) {
    AppHarness h;
    write_text(h.file(".vantorix_ostrelo.json"), GetParam().file);
    MacroApp& app = started(h);
    app.show();
    QCoreApplication::processEvents();

    auto* scroll = app.findChild<QScrollArea*>(QStringLiteral("optionsScroll"));
    ASSERT_NE(scroll, nullptr);
    vo::ui::OptionsPanel* card = app.content_area()->options_panel();
    // The card's minimum is taken with the default values when it is built.
    EXPECT_LE(card->minimumSizeHint().width(), scroll->minimumWidth());
    EXPECT_LE(card->width(), scroll->viewport()->width());
    const QRect inside = card->rect();
    for (QWidget* w :
         {static_cast<QWidget*>(card->lbl_speed), static_cast<QWidget*>(card->spin_loops->entry),
          static_cast<QWidget*>(card->spin_loop_delay->entry)}) {
        const QRect r(w->mapTo(card, QPoint(0, 0)), w->size());
        EXPECT_TRUE(inside.contains(r)) << w->objectName().toStdString() << " at " << r.x() << ","
                                        << r.width() << " of " << inside.width();
    }
    const QLabel* speed = card->lbl_speed;
    EXPECT_LE(speed->fontMetrics().horizontalAdvance(speed->text()), speed->width())
        << speed->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsHugeNumbers,
    ::testing::Values(HugeCase{"Speed", R"({"speed": 1e308})"},
                      HugeCase{"NegativeSpeed", R"({"speed": -1.7976931348623157e308})"},
                      HugeCase{"All", R"({"speed": 123456789012.5, "loop_delay": 1e308,)"
                                      R"( "loops": 9223372036854775807})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Settings, AHugeSpeedIsKeptAndShownInShortForm) {
    AppHarness h;
    write_text(h.file(".vantorix_ostrelo.json"),
               R"({"speed": 1e308, "loop_delay": 1e308, "loops": 9223372036854775807})");
    MacroApp& app = started(h);
    EXPECT_EQ(app.opt_speed.text(), "1e+308");
    EXPECT_EQ(app.opt_loop_delay.text(), "1e+308");
    EXPECT_EQ(app.opt_loops.text(), "9223372036854775807");
    EXPECT_EQ(app.content_area()->options_panel()->lbl_speed->text().toStdString(), "1.0e+308×");
}

TEST(Settings, EndlessPassesAreOffAtEveryStart) {
    AppHarness h;
    {
        MacroApp& app = started(h);
        app.opt_infinite_loop.set(true);
        close_and_wait(h);
    }
    EXPECT_EQ(read_text(h.file(".vantorix_ostrelo.json")).find("infinite"), std::string::npos);
    MacroApp& again = started(h);
    EXPECT_FALSE(again.opt_infinite_loop.get());
}

// A bar saved on a monitor that is gone opens on the screen, whole; the saved place stays in
// the file until the bar is dragged.
TEST(Settings, ABarSavedOffTheScreenOpensOnIt) {
    AppHarness h;
    write_text(h.file(".vantorix_ostrelo.json"), R"({"float_x": 2500, "float_y": 300})");
    {
        MacroApp& app = started(h);
        ASSERT_EQ(app.float_bar().float_pos, std::make_pair(2500, 300));
        app._start_recording();
        ASSERT_NE(app.floating(), nullptr);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(screen.contains(app.floating()->geometry()))
            << app.floating()->x() << "," << app.floating()->y() << " " << app.floating()->width()
            << "x" << app.floating()->height();
        EXPECT_EQ(app.floating()->y(), 300);
        app._stop_recording();
        EXPECT_EQ(app.float_bar().float_pos, std::make_pair(2500, 300));
        close_and_wait(h);
    }
    const std::string text = read_text(h.file(".vantorix_ostrelo.json"));
    EXPECT_NE(text.find("\"float_x\": 2500"), std::string::npos) << text;

    // Dragged, the bar's new place is what is kept.
    MacroApp& app = started(h);
    app._start_recording();
    ASSERT_NE(app.floating(), nullptr);
    app.floating()->move(700, 400);  // as a drag does
    emit app.floating()->moved(QPoint(700, 400));
    app._stop_recording();
    EXPECT_EQ(app.float_bar().float_pos, std::make_pair(700, 400));
    close_and_wait(h);
}

}  // namespace
