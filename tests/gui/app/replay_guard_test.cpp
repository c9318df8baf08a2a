// What the window shows when a replay guard pauses a replay, and what a recording keeps at a
// press, with a fake screen in place of the real one.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "app_harness.h"
#include "model/press_scene.h"
#include "ui/floating_bar.h"
#include "ui/palette.h"

namespace {

using vo::Key;
using vo::MacroEvent;
using vo::SpecialKey;
using vo::test::AppHarness;
using vo::test::status_color;
using vo::test::status_text;
using vo::testing::FakeScreen;

FakeScreen::Window dialog() {
    FakeScreen::Window w;
    w.place = {"Confirmar", "probe", 200, 150, 300, 200};
    w.cx = 100;
    w.cy = 120;
    w.cw = 100;
    w.ch = 40;
    return w;
}

class ReplayGuardUi : public ::testing::Test {
protected:
    void SetUp() override {
        app = h.start();
        ASSERT_TRUE(h.wait_ready());
    }
    void press(vo::testing::FakeListener* listener, SpecialKey key) {
        ASSERT_TRUE(listener);
        ASSERT_TRUE(listener->emit_key_press(Key::special(key), vo::testing::Clock::now()));
        app->process_queue();
    }
    AppHarness h;
    vo::MacroApp* app = nullptr;
};

TEST_F(ReplayGuardUi, AMismatchIsShownOnTheStatusLineAndTheBarUntilF9) {
    h.screen.set_windows({dialog()});
    const int x = 350, y = 290;
    const auto patch = h.screen.grab(x - 24, y - 24, vo::kPressPatchSize, vo::kPressPatchSize);
    const auto window = h.screen.window_at(x, y);
    ASSERT_TRUE(patch && window);
    app->events.append(
        vo::with_scene(MacroEvent::click(0.0, x, y, "left", true), &*patch, &*window));
    app->events.append(MacroEvent::click(0.05, x, y, "left", false));
    h.screen.set_windows({});
    app->options.wait_for_screen.set(true);
    app->options.screen_wait_limit.set_text("0.2");

    press(h.hotkeys(), SpecialKey::F9);
    const QString message =
        QStringLiteral("A tela não corresponde à gravação (evento 1) — F9 continua, Esc para");
    ASSERT_TRUE(QTest::qWaitFor([&] { return status_text(*app) == message; }, 5000))
        << status_text(*app).toStdString();
    EXPECT_EQ(status_color(*app), vo::ui::WARN);
    ASSERT_TRUE(app->floating());
    EXPECT_TRUE(app->floating()->message_label()->isVisible());
    EXPECT_EQ(app->floating()->message_label()->text(), message);
    EXPECT_EQ(app->floating()->pause_button()->text(), QStringLiteral("▶"));
    // While it waits the pointer is put on the spot, and nothing is pressed.
    for (const std::string& text : h.synth->texts()) EXPECT_EQ(text, "move 350,290");

    press(h.hotkeys(), SpecialKey::F9);  // go on: the press goes out anyway
    EXPECT_FALSE(app->floating()->message_label()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app->is_playing(); }, 5000));
    const auto texts = h.synth->texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "button left down"), 1);
    EXPECT_EQ(texts.back(), "button left up");
}

TEST_F(ReplayGuardUi, ARecordingWithTheOptionKeepsTheScreenAtEachPress) {
    h.screen.set_windows({dialog()});
    h.screen.pointer = std::pair(350, 290);
    app->options.wait_for_screen.set(true);
    press(h.hotkeys(), SpecialKey::F8);
    ASSERT_TRUE(app->is_recording());
    vo::testing::FakeListener* mouse = h.recording_mouse();
    ASSERT_TRUE(mouse);
    // Long enough after the pointer came there that a look before the press exists.
    QTest::qWait(150);
    ASSERT_TRUE(mouse->emit_click(350, 290, "left", true, vo::testing::Clock::now()));
    ASSERT_TRUE(mouse->emit_click(350, 290, "left", false, vo::testing::Clock::now()));
    press(h.hotkeys(), SpecialKey::F8);
    ASSERT_FALSE(app->is_recording());

    const auto press_record = app->events.at(0);
    ASSERT_TRUE(press_record);
    const auto screen = vo::recorded_screen(*press_record);
    ASSERT_TRUE(screen);
    EXPECT_EQ(*screen, *h.screen.grab(350 - 24, 290 - 24, 48, 48));
    const auto window = vo::recorded_window(*press_record);
    ASSERT_TRUE(window);
    EXPECT_EQ(*window, dialog().place);
    // The release stays a plain record.
    EXPECT_FALSE(app->events.at(1)->has("screen"));
}

}  // namespace
