// The main window's wired operations: the action pump and hot-keys, recording, playback and the
// floating bar, driven through fake listeners, a fake synthesiser and (for playbacks that must
// be looked at mid-pass) virtual time.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app_harness.h"
#include "ui/content_area.h"
#include "ui/floating_bar.h"
#include "ui/options_panel.h"
#include "ui/palette.h"
#include "ui/sidebar.h"
#include "ui/timeline_model.h"

namespace {

using namespace std::chrono_literals;
using vo::Key;
using vo::MacroApp;
using vo::MacroEvent;
using vo::SpecialKey;
using vo::test::AppHarness;
using vo::test::PlaybackGate;
using vo::test::status_color;
using vo::test::status_text;
using vo::ui::FloatingBar;
using Kind = vo::test::ScriptedPrompts::Kind;

const QString kRecordingStatus = QStringLiteral("● Gravando…  pressione ESC ou F8 para parar.");
const QString kReady = QStringLiteral("Pronto. Sistema totalmente carregado.");

auto now() {
    return vo::testing::Clock::now();
}

class Operations : public ::testing::Test {
protected:
    void start(bool virtual_time = false) {
        if (virtual_time) h.clock = std::make_shared<vo::VirtualClock>();
        app = h.start();
        ASSERT_TRUE(h.wait_ready());
    }

    // The words waiting in the queue, in order; they are put back for the pump.
    std::vector<std::string> queued() {
        std::vector<std::string> words;
        while (auto w = app->action_queue.try_pop()) words.push_back(*w);
        for (const auto& w : words) app->action_queue.push(w);
        return words;
    }

    void press(vo::testing::FakeListener* listener, SpecialKey key) {
        ASSERT_TRUE(listener);
        ASSERT_TRUE(listener->emit_key_press(Key::special(key), now()));
    }

    // F8 through the hot-key listener and one pump run.
    void record_by_hotkey() {
        press(h.hotkeys(), SpecialKey::F8);
        app->process_queue();
        ASSERT_TRUE(app->is_recording());
    }

    // A timeline whose only record is due long after any test ends: a playback of it keeps
    // running until it is stopped.
    void long_macro() {
        app->events.append(MacroEvent::move(60.0, 1, 2));
        app->_refresh_list();
    }

    QString header_meta() {
        QCoreApplication::processEvents();
        return app->lbl_meta->text();
    }
    QString header_file() {
        QCoreApplication::processEvents();
        return app->lbl_file->text();
    }
    QString progress_text() {
        QCoreApplication::processEvents();
        return app->content_area()->options_panel()->lbl_progress->text();
    }
    QString count_text() {
        return app->floating() && app->floating()->count_label()
                   ? app->floating()->count_label()->text()
                   : QString();
    }

    // Until every timer the window has started so far, of `span` at most, has run: timers of one
    // thread fire in the order they fall due, so one of `span` started now comes after them.
    void let_timers_run(std::chrono::milliseconds span) {
        QTimer after;
        after.setSingleShot(true);
        after.setTimerType(Qt::PreciseTimer);
        QSignalSpy fired(&after, &QTimer::timeout);
        after.start(span);
        ASSERT_TRUE(fired.wait(5000));
    }

    AppHarness h;
    // Declared after the harness: its holds are let go before the window joins the playback.
    PlaybackGate gate;
    MacroApp* app = nullptr;
};

// --- Action pump ----------------------------------------------------------------------------

struct PumpCase {
    const char* name;
    std::vector<std::string> words;
    bool recording, playing, paused;
};

class PumpWords : public Operations, public ::testing::WithParamInterface<PumpCase> {};

TEST_P(PumpWords, OneRunHandlesEveryReadyWordInOrder) {
    const PumpCase& c = GetParam();
    start();
    long_macro();
    for (const auto& w : c.words) app->action_queue.push(w);
    app->process_queue();
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(app->is_recording(), c.recording);
    EXPECT_EQ(app->is_playing(), c.playing);
    EXPECT_EQ(app->is_paused(), c.paused);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PumpWords,
    ::testing::Values(
        PumpCase{"play_then_pause", {"play", "toggle_pause"}, false, true, true},
        PumpCase{"pause_before_play_is_ignored", {"toggle_pause", "play"}, false, true, false},
        PumpCase{
            "pause_twice_resumes", {"play", "toggle_pause", "toggle_pause"}, false, true, false},
        PumpCase{"unknown_words_are_skipped", {"bogus", "", "PLAY", "play"}, false, true, false},
        PumpCase{"play_refused_while_recording", {"toggle_record", "play"}, true, false, false},
        PumpCase{"record_refused_while_playing", {"play", "toggle_record"}, false, true, false},
        PumpCase{"record_then_stop", {"toggle_record", "stop"}, false, false, false},
        PumpCase{"record_twice_stops", {"toggle_record", "toggle_record"}, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing polls the queue: a queued word wakes the pump.
TEST_F(Operations, AQueuedWordIsPumpedWithoutAnyCall) {
    start();
    app->action_queue.push("toggle_record");
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->is_recording(); }, 5000));
    app->action_queue.push("stop");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app->is_recording(); }, 5000));
    EXPECT_FALSE(app->_is_minimized);
}

// --- Hot-keys during a recording --------------------------------------------------------------

TEST_F(Operations, EscWhileRecordingQueuesStopTwiceAndTheSecondDoesNothing) {
    start();
    press(h.hotkeys(), SpecialKey::F8);
    EXPECT_EQ(queued(), std::vector<std::string>{"toggle_record"});
    app->process_queue();
    ASSERT_TRUE(app->is_recording());
    ASSERT_EQ(h.listeners.made(), 3u);

    // The hot-key listener and the recorder's keyboard listener both see the one press.
    press(h.hotkeys(), SpecialKey::Esc);
    press(h.recording_keyboard(), SpecialKey::Esc);
    EXPECT_EQ(queued(), (std::vector<std::string>{"stop", "stop"}));
    app->process_queue();

    EXPECT_TRUE(queued().empty());
    EXPECT_FALSE(app->is_recording());
    EXPECT_FALSE(app->_is_minimized);
    EXPECT_EQ(h.listeners.made(), 3u);  // the second "stop" started nothing
    EXPECT_EQ(app->events.size(), 0u);  // nor was the Esc press recorded
    EXPECT_EQ(status_text(*app), QStringLiteral("Gravação concluída — 0 eventos."));
}

// With the hot-keys kept, the key that stops a recording is its last record, even when the
// hot-key listener's word is carried out before the recording's own listener sees the key.
class StoppingKeyKept : public Operations, public ::testing::WithParamInterface<SpecialKey> {};

TEST_P(StoppingKeyKept, WhenTheHotkeyListenerIsFirst) {
    start();
    app->opt_ignore_hotkeys.set(false);
    record_by_hotkey();
    auto* keyboard = h.recording_keyboard();
    const Key key = Key::special(GetParam());
    press(h.hotkeys(), GetParam());
    app->process_queue();
    keyboard->emit_key_press(key, now());  // too late to be the one that records it
    app->process_queue();
    ASSERT_FALSE(app->is_recording());
    ASSERT_EQ(app->events.size(), 1u);
    EXPECT_EQ(app->events.at(0)->type(), vo::EventType::KeyPress);
    EXPECT_EQ(app->events.at(0)->get_string("key"), vo::_key_to_str(key));
}

INSTANTIATE_TEST_SUITE_P(Keys, StoppingKeyKept,
                         ::testing::Values(SpecialKey::Esc, SpecialKey::F10, SpecialKey::F8),
                         [](const auto& info) {
                             return std::string(info.param == SpecialKey::Esc   ? "Esc"
                                                : info.param == SpecialKey::F10 ? "F10"
                                                                                : "F8");
                         });

TEST_F(Operations, F9DuringARecordingQueuesPlayWhichIsRefused) {
    start();
    record_by_hotkey();
    ASSERT_TRUE(h.recording_mouse()->emit_click(5, 6, "left", true, now()));
    ASSERT_EQ(app->events.size(), 1u);

    press(h.hotkeys(), SpecialKey::F9);
    EXPECT_EQ(queued(), std::vector<std::string>{"play"});
    app->process_queue();

    EXPECT_TRUE(app->is_recording());
    EXPECT_FALSE(app->is_playing());
    EXPECT_TRUE(h.synth->calls().empty());
    ASSERT_TRUE(app->floating());
    EXPECT_EQ(app->floating()->mode(), FloatingBar::Mode::Record);
    EXPECT_EQ(status_text(*app), kRecordingStatus);
}

// --- Sidebar buttons ----------------------------------------------------------------------------

TEST_F(Operations, ButtonsAreRefusedWhileTheOtherActivityRuns) {
    start();
    long_macro();
    auto* side = app->sidebar();

    // Record during a playback.
    side->btn_play->click();
    ASSERT_TRUE(app->is_playing());
    side->btn_record->click();
    EXPECT_FALSE(app->is_recording());
    EXPECT_EQ(h.listeners.made(), 1u);
    EXPECT_EQ(app->floating()->mode(), FloatingBar::Mode::Play);
    app->stop_playback();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app->is_playing() && !app->floating(); }, 5000));

    // Play during a recording.
    side->btn_record->click();
    ASSERT_TRUE(app->is_recording());
    ASSERT_TRUE(h.recording_mouse()->emit_click(5, 6, "left", true, now()));
    side->btn_play->click();
    EXPECT_FALSE(app->is_playing());
    EXPECT_EQ(app->floating()->mode(), FloatingBar::Mode::Record);

    // The stop button goes through the queue.
    side->btn_stop->click();
    EXPECT_TRUE(app->is_recording());
    EXPECT_EQ(queued(), std::vector<std::string>{"stop"});
    app->process_queue();
    EXPECT_FALSE(app->is_recording());
    EXPECT_TRUE(h.synth->calls().empty());
}

TEST_F(Operations, StopWhileIdleDoesNothingUnlessTheWindowIsMinimised) {
    start();
    app->resize(1250, 640);
    app->move(300, 200);
    const QString before = status_text(*app);

    app->sidebar()->btn_stop->click();
    app->process_queue();
    EXPECT_EQ(QRect(app->pos(), app->size()), QRect(300, 200, 1250, 640));
    EXPECT_FALSE(app->_is_minimized);
    EXPECT_EQ(status_text(*app), before);
    EXPECT_EQ(h.listeners.made(), 1u);

    // A stray "stop" is how a minimised window comes back when nothing runs.
    app->_do_minimize();
    app->sidebar()->btn_stop->click();
    app->process_queue();
    EXPECT_FALSE(app->_is_minimized);
    EXPECT_EQ(QRect(app->pos(), app->size()), QRect(300, 200, 1250, 640));
}

// --- Recording ----------------------------------------------------------------------------------

TEST_F(Operations, DecliningToReplaceTheMacroChangesNothingAndStartsNoListener) {
    start();
    app->events.append(MacroEvent::click(0.5, 1, 2, "left", true));
    app->events.append(MacroEvent::move(0.75, 3, 4));
    app->document().mark_modified();
    app->document().name_file(h.file("mine.json"));
    const auto before = app->events.copy_all();
    const auto list = app->events.current();

    h.prompts->yes_no_answers.push_back(false);
    app->sidebar()->btn_record->click();

    const auto asked = h.prompts->calls_of(Kind::YesNo);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, QStringLiteral("Substituir macro?"));
    EXPECT_EQ(
        asked[0].text,
        QStringLiteral("Existem alterações não salvas. Deseja descartar e gravar um novo macro?"));
    EXPECT_FALSE(app->is_recording());
    EXPECT_EQ(h.listeners.made(), 1u);
    EXPECT_EQ(app->events.current(), list);
    EXPECT_EQ(app->events.copy_all().size(), before.size());
    EXPECT_TRUE(app->dirty());
    EXPECT_EQ(app->current_file(), h.file("mine.json"));
    EXPECT_FALSE(app->_is_minimized);
    EXPECT_FALSE(app->floating());
    EXPECT_EQ(status_text(*app), kReady);
    EXPECT_EQ(app->sidebar()->btn_record->text(), vo::ui::Sidebar::RECORD_IDLE);

    // Yes starts on a fresh timeline.
    h.prompts->yes_no_answers.push_back(true);
    app->sidebar()->btn_record->click();
    EXPECT_TRUE(app->is_recording());
    EXPECT_NE(app->events.current(), list);
    EXPECT_EQ(app->events.size(), 0u);
}

// The replace question runs an event loop of its own, in which the pump goes on running.
struct UnderTheBox {
    const char* name;
    bool f9, f8, play_directly;  // what happens while the box is open
    bool playing, recording;     // after "Sim"
};

class ReplaceQuestion : public Operations, public ::testing::WithParamInterface<UnderTheBox> {};

TEST_P(ReplaceQuestion, NeverLetsARecordingAndAPlaybackRunTogether) {
    const UnderTheBox& c = GetParam();
    start();
    long_macro();
    app->document().mark_modified();
    h.prompts->yes_no_answers.push_back(true);
    h.prompts->while_open = [&] {
        if (c.f9) press(h.hotkeys(), SpecialKey::F9);
        if (c.f8) press(h.hotkeys(), SpecialKey::F8);
        app->process_queue();
        if (c.play_directly) app->play_macro();
    };
    press(h.hotkeys(), SpecialKey::F8);
    app->process_queue();

    EXPECT_EQ(h.prompts->calls_of(Kind::YesNo).size(), 1u);  // no second box inside the first
    EXPECT_EQ(app->is_playing(), c.playing);
    EXPECT_EQ(app->is_recording(), c.recording);
    app->stop_playback();
    app->_stop_recording();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app->is_playing(); }, 5000));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceQuestion,
    ::testing::Values(UnderTheBox{"f9_is_ignored", true, false, false, false, true},
                      UnderTheBox{"f8_is_ignored", false, true, false, false, true},
                      UnderTheBox{"a_playback_started_meanwhile_keeps_the_recording_off", false,
                                  false, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// New, Open, Save and Save as while a recording or a playback runs: the recorder and the player
// go on with the timeline they have, so the document is left alone.
struct BusyCommand {
    const char* name;
    void (MacroApp::*command)();
    QString status;
};

class DocumentCommandWhileBusy
    : public Operations,
      public ::testing::WithParamInterface<std::tuple<BusyCommand, bool>> {};

TEST_P(DocumentCommandWhileBusy, IsRefusedWithAStatusMessage) {
    const auto& [c, recording] = GetParam();
    start();
    long_macro();
    const auto opened = h.file("other.json");
    vo::test::write_text(opened, R"({"events": [{"type": "move", "time": 0.5, "x": 1, "y": 2}]})");
    h.prompts->open_answers.push_back(QString::fromStdString(opened.string()));
    h.prompts->save_answers.push_back(QString::fromStdString(h.file("saved.json").string()));
    if (recording) {
        record_by_hotkey();
    } else {
        app->play_macro();
        ASSERT_TRUE(app->is_playing());
        // The pass's own status first, so that it does not come after the one looked at.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return status_text(*app).startsWith(QStringLiteral("▶ Reproduzindo")); }, 5000));
    }
    const auto list = app->events.current();

    (app->*c.command)();

    EXPECT_TRUE(h.prompts->calls.empty());
    EXPECT_EQ(app->events.current(), list);
    EXPECT_FALSE(app->current_file());
    EXPECT_FALSE(std::filesystem::exists(h.file("saved.json")));
    EXPECT_EQ(app->is_recording(), recording);
    EXPECT_EQ(app->is_playing(), !recording);
    EXPECT_EQ(status_text(*app), c.status);
    EXPECT_EQ(status_color(*app), vo::ui::WARN);
    app->stop_playback();
    app->_stop_recording();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app->is_playing(); }, 5000));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentCommandWhileBusy,
    ::testing::Combine(
        ::testing::Values(
            BusyCommand{"new", &MacroApp::new_macro,
                        QStringLiteral("Pare a gravação/reprodução antes de criar um novo macro.")},
            BusyCommand{"open", &MacroApp::load_macro,
                        QStringLiteral("Pare a gravação/reprodução antes de abrir um macro.")},
            BusyCommand{"save", &MacroApp::save_macro,
                        QStringLiteral("Pare a gravação/reprodução antes de salvar.")},
            BusyCommand{"save_as", &MacroApp::save_macro_as,
                        QStringLiteral("Pare a gravação/reprodução antes de salvar.")}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "_recording" : "_playing");
    });

// The open dialog runs an event loop of its own too: F8 pressed under it starts nothing.
TEST_F(Operations, F8UnderTheOpenDialogStartsNoRecording) {
    start();
    const auto opened = h.file("other.json");
    vo::test::write_text(opened, R"({"events": [{"type": "move", "time": 0.5, "x": 1, "y": 2}]})");
    h.prompts->open_answers.push_back(QString::fromStdString(opened.string()));
    h.prompts->while_open = [&] {
        press(h.hotkeys(), SpecialKey::F8);
        app->process_queue();
    };
    app->load_macro();
    ASSERT_TRUE(h.wait_files());
    EXPECT_FALSE(app->is_recording());
    EXPECT_EQ(app->current_file(), opened);
    EXPECT_EQ(app->events.size(), 1u);
}

TEST_F(Operations, ARecordingShowsItsStateAndStoppingPutsEverythingBack) {
    start();
    app->events.append(MacroEvent::move(0.1, 1, 1));
    app->events.append(MacroEvent::move(0.2, 2, 2));
    app->_refresh_list();  // saved: no question

    app->sidebar()->btn_record->click();
    ASSERT_TRUE(app->is_recording());
    EXPECT_EQ(status_text(*app), kRecordingStatus);
    EXPECT_EQ(status_color(*app), vo::ui::DANGER);
    EXPECT_EQ(app->sidebar()->btn_record->text(), QStringLiteral("■  Parar (ESC)"));
    EXPECT_TRUE(app->_is_minimized);
    EXPECT_TRUE(app->isMinimized());
    ASSERT_TRUE(app->floating());
    EXPECT_EQ(app->floating()->mode(), FloatingBar::Mode::Record);
    EXPECT_TRUE(app->floating()->isVisible());
    EXPECT_FALSE(app->floating()->has_pause_button());
    EXPECT_EQ(app->floating()->pos(), QPoint(16, 16));  // a fresh installation's first bar
    EXPECT_EQ(app->floating()->size_key(), QStringLiteral("medium"));
    // Default options: clicks and wheel, no moves; every key.
    auto* mouse = h.recording_mouse();
    auto* keyboard = h.recording_keyboard();
    ASSERT_TRUE(mouse && keyboard);
    EXPECT_TRUE(mouse->running() && keyboard->running());
    EXPECT_TRUE(mouse->wants_click());
    EXPECT_TRUE(mouse->wants_scroll());
    EXPECT_FALSE(mouse->wants_move());
    EXPECT_TRUE(keyboard->wants_keys());
    // The list keeps showing the previous macro until the recording stops.
    EXPECT_EQ(app->content_area()->model()->rowCount(), 2);

    const auto t0 = now();
    ASSERT_TRUE(mouse->emit_click(10, 20, "left", true, t0 + 100ms));
    ASSERT_TRUE(mouse->emit_click(10, 20, "left", false, t0 + 200ms));
    ASSERT_TRUE(mouse->emit_scroll(10, 20, 0, -1, t0 + 300ms));
    ASSERT_TRUE(keyboard->emit_key_press(Key::character("a"), t0 + 400ms));
    ASSERT_TRUE(keyboard->emit_key_release(Key::character("a"), t0 + 500ms));
    press(h.hotkeys(), SpecialKey::F8);
    press(keyboard, SpecialKey::F8);
    app->process_queue();

    ASSERT_FALSE(app->is_recording());
    EXPECT_FALSE(mouse->running() || keyboard->running());
    EXPECT_TRUE(h.hotkeys()->running());
    EXPECT_EQ(app->sidebar()->btn_record->text(), QStringLiteral("●  Gravar (F8)"));
    EXPECT_EQ(status_text(*app), QStringLiteral("Gravação concluída — 5 eventos."));
    EXPECT_EQ(status_color(*app), vo::ui::ACCENT);
    EXPECT_TRUE(app->dirty());
    EXPECT_EQ(app->content_area()->model()->rowCount(), 5);
    EXPECT_EQ(header_file(), QStringLiteral("Macro sem título •"));
    EXPECT_EQ(header_meta(),
              QStringLiteral("5 eventos • %1 s").arg(app->events.last_time(), 0, 'f', 2));
    EXPECT_FALSE(app->floating());
    EXPECT_FALSE(app->_is_minimized);
    EXPECT_FALSE(app->isMinimized());
    // The second restore, 50 ms later, leaves it so.
    let_timers_run(100ms);
    EXPECT_FALSE(app->isMinimized());
}

TEST_F(Operations, AnEmptyRecordingMarksTheDocumentYetANewOneAsksNothing) {
    start();
    record_by_hotkey();
    press(h.hotkeys(), SpecialKey::Esc);
    app->process_queue();
    ASSERT_FALSE(app->is_recording());
    EXPECT_TRUE(app->dirty());
    EXPECT_EQ(app->events.size(), 0u);
    EXPECT_EQ(status_text(*app), QStringLiteral("Gravação concluída — 0 eventos."));
    EXPECT_EQ(header_file(), QStringLiteral("Macro sem título •"));

    app->sidebar()->btn_new->click();
    EXPECT_TRUE(h.prompts->calls.empty());
    EXPECT_FALSE(app->dirty());
    EXPECT_EQ(header_file(), QStringLiteral("Macro sem título"));
}

// --- Playback -----------------------------------------------------------------------------------

struct RefusalCase {
    const char* name;
    bool empty;
    const char* speed;
    const char* pause;
};

class PlaybackRefusal : public Operations, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PlaybackRefusal, NothingStartsAndNoBoxIsShown) {
    const RefusalCase& c = GetParam();
    start();
    if (!c.empty) app->events.append(MacroEvent::move(0.0, 1, 2));
    app->opt_speed.set_text(c.speed);
    app->opt_loop_delay.set_text(c.pause);

    app->sidebar()->btn_play->click();
    press(h.hotkeys(), SpecialKey::F9);
    app->process_queue();
    QTest::qWait(100);

    EXPECT_FALSE(app->is_playing());
    EXPECT_FALSE(app->_is_minimized);
    EXPECT_FALSE(app->floating());
    EXPECT_TRUE(h.prompts->calls.empty());
    EXPECT_TRUE(h.synth->calls().empty());
    EXPECT_EQ(status_text(*app), kReady);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaybackRefusal,
                         ::testing::Values(RefusalCase{"empty_timeline", true, "1.0", "0.5"},
                                           RefusalCase{"unreadable_speed", false, "abc", "0.5"},
                                           RefusalCase{"empty_speed", false, "", "0.5"},
                                           RefusalCase{"unreadable_pause", false, "1.0", "1,5"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CounterCase {
    const char* name;
    bool infinite;
    QString total;  // the counter's right-hand side
};

class PassCounter : public Operations, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(PassCounter, ReadsEachPassAsItBeginsAndTheEndPutsEverythingBack) {
    const CounterCase& c = GetParam();
    start(/*virtual_time=*/true);
    app->events.append(MacroEvent::move(1.0, 5, 6));
    app->opt_loops.set_text("3");
    app->opt_loop_delay.set_text("0");
    app->opt_infinite_loop.set(c.infinite);
    // Pass k waits from k - 1 to k seconds for its record: hold it half-way.
    for (double t : {0.5, 1.5, 2.5}) gate.hold_at(*h.clock, t);

    app->sidebar()->btn_play->click();
    ASSERT_TRUE(app->is_playing());
    EXPECT_TRUE(app->_is_minimized);
    ASSERT_TRUE(app->floating());
    EXPECT_EQ(app->floating()->mode(), FloatingBar::Mode::Play);
    EXPECT_EQ(app->floating()->pause_button()->text(), QStringLiteral("⏸"));

    for (int pass = 1; pass <= 3; ++pass) {
        const QString counter = QStringLiteral("%1/%2").arg(pass).arg(c.total);
        ASSERT_TRUE(gate.wait_reached(pass));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return count_text() == counter &&
                       status_text(*app) == QStringLiteral("▶ Reproduzindo — Loop ") + counter;
            },
            5000))
            << "pass " << pass << ": " << count_text().toStdString();
        EXPECT_EQ(status_color(*app), vo::ui::ACCENT);
        if (pass > 1) {
            EXPECT_EQ(progress_text(),
                      QStringLiteral("Evento 1/1 — Loop %1/%2").arg(pass - 1).arg(c.total));
            EXPECT_DOUBLE_EQ(app->content_area()->options_panel()->progress_fraction(), 1.0);
        }
        if (pass == 3 && c.infinite) app->stop_playback();
        gate.open();
    }

    ASSERT_TRUE(QTest::qWaitFor([&] { return !app->is_playing() && !app->floating(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return status_text(*app) == QStringLiteral("Reprodução finalizada."); }, 5000));
    EXPECT_EQ(status_color(*app), vo::ui::TXT_MUTED);
    EXPECT_EQ(progress_text(), QStringLiteral("—"));
    EXPECT_DOUBLE_EQ(app->content_area()->options_panel()->progress_fraction(), 0.0);
    EXPECT_FALSE(app->_is_minimized);
    EXPECT_FALSE(app->isMinimized());
    // The stopped endless playback never reached its third record.
    const std::vector<std::string> moves(c.infinite ? 2 : 3, "move 5,6");
    EXPECT_EQ(h.synth->texts(), moves);
}

INSTANTIATE_TEST_SUITE_P(Cases, PassCounter,
                         ::testing::Values(CounterCase{"three_passes", false, QStringLiteral("3")},
                                           CounterCase{"endless", true, QStringLiteral("∞")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Operations, F9PausesAndResumesAndTheBarCaptionFollows) {
    start(true);
    app->events.append(MacroEvent::move(1.0, 5, 6));
    gate.hold_at(*h.clock, 0.5);
    press(h.hotkeys(), SpecialKey::F9);
    EXPECT_EQ(queued(), std::vector<std::string>{"play"});
    app->process_queue();
    ASSERT_TRUE(gate.wait_reached(1));

    struct Step {
        QString status;
        QString color;
        QString caption;
        bool paused;
    };
    for (const Step& s :
         {Step{QStringLiteral("⏸ Pausado — F9 para continuar."), vo::ui::WARN,
               QStringLiteral("▶"), true},
          Step{QStringLiteral("▶ Retomando…"), vo::ui::ACCENT, QStringLiteral("⏸"), false}}) {
        press(h.hotkeys(), SpecialKey::F9);  // while playing F9 means pause
        EXPECT_EQ(queued(), std::vector<std::string>{"toggle_pause"});
        app->process_queue();
        EXPECT_EQ(app->is_paused(), s.paused);
        EXPECT_EQ(status_text(*app), s.status);
        EXPECT_EQ(status_color(*app), s.color);
        EXPECT_EQ(app->floating()->pause_button()->text(), s.caption);
    }
    gate.open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app->is_playing(); }, 5000));
    EXPECT_EQ(h.synth->texts(), std::vector<std::string>{"move 5,6"});
}

// The pause button only queues its word; the stop button also stops the player at once.
TEST_F(Operations, TheBarsButtonsQueueWordsAndTheStopAlsoReachesThePlayerAtOnce) {
    start(true);
    app->events.append(MacroEvent::move(1.0, 5, 6));
    gate.hold_at(*h.clock, 0.5);
    app->play_macro();
    ASSERT_TRUE(gate.wait_reached(1));
    ASSERT_TRUE(app->floating());

    app->floating()->pause_button()->click();
    EXPECT_FALSE(app->is_paused());
    EXPECT_EQ(queued(), std::vector<std::string>{"toggle_pause"});
    app->process_queue();
    EXPECT_TRUE(app->is_paused());

    app->floating()->stop_button()->click();
    EXPECT_EQ(queued(), std::vector<std::string>{"stop"});
    EXPECT_TRUE(app->is_playing());
    EXPECT_FALSE(app->is_paused());  // the stop lifts the pause
    app->process_queue();
    EXPECT_EQ(status_text(*app), QStringLiteral("Parando reprodução…"));
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app->is_playing() && !app->floating(); }, 5000));
    EXPECT_TRUE(h.synth->calls().empty());  // stopped before its record was due
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return status_text(*app) == QStringLiteral("Reprodução finalizada."); }, 5000));

    // In record mode the stop button queues too.
    record_by_hotkey();
    ASSERT_TRUE(app->floating());
    app->floating()->stop_button()->click();
    EXPECT_TRUE(app->is_recording());
    EXPECT_EQ(queued(), std::vector<std::string>{"stop"});
    app->process_queue();
    EXPECT_FALSE(app->is_recording());
}

// An auto-clicker set-up: every record at 0.0, endless passes, no pause between them. The
// player reports far faster than the window can show; a stop from any source still reaches it
// at once, without waiting for the pump, and the window comes back.
long resident_kib() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

enum class StopSource { Esc, F10, Bar, Sidebar };

std::string stop_source_name(StopSource source) {
    static const char* const names[] = {"esc", "f10", "bar", "sidebar"};
    return names[static_cast<int>(source)];
}

class StopUnderAFlood : public Operations, public ::testing::WithParamInterface<StopSource> {};

TEST_P(StopUnderAFlood, ReachesThePlayerAtOnceAndTheWindowComesBack) {
    start();
    h.synth->keep_at_most(1000);
    for (bool down : {true, false}) app->events.append(MacroEvent::click(0.0, 3, 4, "left", down));
    app->opt_infinite_loop.set(true);
    app->opt_loop_delay.set_text("0");
    app->play_macro();
    ASSERT_TRUE(app->is_playing());
    const long before = resident_kib();
    QTest::qWait(500);  // the flood runs while the window goes on handling events
    ASSERT_TRUE(app->is_playing());
    std::printf("resident size grew by %ld KiB in half a second of flood\n",
                resident_kib() - before);
    ASSERT_GT(h.synth->call_count(), 1000u);

    switch (GetParam()) {
        case StopSource::Esc:
            press(h.hotkeys(), SpecialKey::Esc);
            break;
        case StopSource::F10:
            press(h.hotkeys(), SpecialKey::F10);
            break;
        case StopSource::Bar:
            app->floating()->stop_button()->click();
            break;
        case StopSource::Sidebar:
            app->sidebar()->btn_stop->click();
            break;
    }
    // No pump run and no event handled: the stop went straight to the player.
    const auto asked = std::chrono::steady_clock::now();
    while (app->is_playing() && std::chrono::steady_clock::now() < asked + 1s)
        std::this_thread::sleep_for(100us);
    const auto stopped = std::chrono::steady_clock::now();
    EXPECT_FALSE(app->is_playing());  // the goal is 100 ms; the bound is ten times looser
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app->floating() && !app->_is_minimized; }, 5000));
    const auto back = std::chrono::steady_clock::now();
    std::printf("stop under a flood: player idle after %.2f ms, window back after %.2f ms\n",
                std::chrono::duration<double, std::milli>(stopped - asked).count(),
                std::chrono::duration<double, std::milli>(back - asked).count());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return status_text(*app) == QStringLiteral("Reprodução finalizada."); }, 5000));
}

INSTANTIATE_TEST_SUITE_P(Sources, StopUnderAFlood,
                         ::testing::Values(StopSource::Esc, StopSource::F10, StopSource::Bar,
                                           StopSource::Sidebar),
                         [](const auto& info) { return stop_source_name(info.param); });

class CloseDuringPlayback : public Operations, public ::testing::WithParamInterface<bool> {};

TEST_P(CloseDuringPlayback, StopsAndJoinsThePlaybackThenTheWindowGoes) {
    start();
    long_macro();
    app->play_macro();
    ASSERT_TRUE(app->is_playing());
    if (GetParam()) app->toggle_pause();
    const auto settings = app->settings_file();

    app->close();
    EXPECT_TRUE(h.app_destroyed());
    EXPECT_TRUE(std::filesystem::exists(settings));  // closing went all the way
    // Whatever the playback thread posted on its way out must not reach the dead window.
    QTest::qWait(250);
    EXPECT_TRUE(h.master.isNull());
}

INSTANTIATE_TEST_SUITE_P(Cases, CloseDuringPlayback, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "paused" : "running"; });

// --- Floating bar -------------------------------------------------------------------------------

TEST_F(Operations, ADraggedBarReopensWhereItWasLeft) {
    start();
    record_by_hotkey();
    FloatingBar* bar = app->floating();
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->pos(), QPoint(16, 16));
    auto* handle = bar->findChild<QLabel*>(QStringLiteral("floatHandle"));
    ASSERT_TRUE(handle);

    // Drag the handle by (300, 200).
    const QPoint from = handle->mapToGlobal(handle->rect().center());
    auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButton button,
                    Qt::MouseButtons held) {
        QMouseEvent event(type, handle->mapFromGlobal(QPointF(global)), QPointF(global), button,
                          held, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(300, 200), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from + QPoint(300, 200), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(bar->pos(), QPoint(316, 216));
    EXPECT_EQ(app->float_bar().float_pos, std::make_pair(316, 216));

    press(h.hotkeys(), SpecialKey::F8);
    app->process_queue();
    ASSERT_FALSE(app->is_recording());
    EXPECT_FALSE(app->floating());

    // The next bar, of either mode, opens there.
    record_by_hotkey();
    ASSERT_TRUE(app->floating());
    EXPECT_EQ(app->floating()->pos(), QPoint(316, 216));
    app->floating()->move(40, 500);  // moved without a drag: hiding still keeps the place
    press(h.hotkeys(), SpecialKey::Esc);
    app->process_queue();
    long_macro();
    app->play_macro();
    ASSERT_TRUE(app->floating());
    EXPECT_EQ(app->floating()->mode(), FloatingBar::Mode::Play);
    EXPECT_EQ(app->floating()->pos(), QPoint(40, 500));
}

TEST_F(Operations, ASizeChangeDuringPlaybackRebuildsThePlayBarAndSavesTheSettings) {
    start(true);
    app->events.append(MacroEvent::move(1.0, 5, 6));
    app->opt_loops.set_text("3");
    app->opt_loop_delay.set_text("0");
    gate.hold_at(*h.clock, 0.5);
    gate.hold_at(*h.clock, 1.5);
    app->play_macro();
    ASSERT_TRUE(gate.wait_reached(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return count_text() == QStringLiteral("1/3"); }, 5000));
    QPointer<FloatingBar> old = app->floating();
    old->move(200, 150);

    emit app->sidebar()->floatSizeChanged(QStringLiteral("Grande"));

    EXPECT_TRUE(old.isNull());
    ASSERT_TRUE(app->floating());
    EXPECT_EQ(app->floating()->mode(), FloatingBar::Mode::Play);
    EXPECT_TRUE(app->floating()->isVisible());
    EXPECT_EQ(app->floating()->size_key(), QStringLiteral("large"));
    EXPECT_EQ(app->floating()->pos(), QPoint(200, 150));
    EXPECT_EQ(count_text(), QStringLiteral("0/0"));
    EXPECT_EQ(app->floating()->pause_button()->text(), QStringLiteral("⏸"));
    EXPECT_EQ(app->float_bar().float_size, "large");
    const std::string saved = vo::test::read_text(app->settings_file());
    EXPECT_NE(saved.find("\"float_size\": \"large\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"float_x\": 200"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"float_y\": 150"), std::string::npos) << saved;

    // The rebuilt bar is brought up to date at the next pass.
    gate.open();
    ASSERT_TRUE(gate.wait_reached(2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return count_text() == QStringLiteral("2/3"); }, 5000));
    gate.open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app->is_playing() && !app->floating(); }, 5000));
}

// The end of one activity posts its clean-up (hide the bar, restore the window, restore again a
// moment later); a recording or playback started in between must keep its bar and its
// minimised window.
TEST_F(Operations, TheEndOfOneActivityDoesNotUndoTheStartOfTheNext) {
    start(true);
    app->events.append(MacroEvent::move(0.0, 5, 6));
    app->play_macro();
    // The playback ends at once on virtual time; its posts are not handled yet.
    for (int i = 0; i < 10000 && app->is_playing(); ++i) std::this_thread::sleep_for(1ms);
    ASSERT_FALSE(app->is_playing());
    app->_start_recording();
    ASSERT_TRUE(app->is_recording());
    // The posts, then what a second restore 100 ms later would do.
    QCoreApplication::sendPostedEvents();
    let_timers_run(200ms);
    EXPECT_TRUE(app->_is_minimized);
    EXPECT_TRUE(app->isMinimized());
    ASSERT_TRUE(app->floating());
    EXPECT_EQ(app->floating()->mode(), FloatingBar::Mode::Record);

    // A playback started right after a recording stops.
    ASSERT_TRUE(h.recording_mouse()->emit_click(1, 2, "left", true, now()));
    gate.hold_at(*h.clock, h.clock->elapsed() + 0.5);
    app->events.append(MacroEvent::move(5.0, 7, 8));
    app->_stop_recording();
    app->play_macro();
    ASSERT_TRUE(app->is_playing());
    let_timers_run(100ms);  // past the recording's second restore, 50 ms later
    EXPECT_TRUE(app->_is_minimized);
    EXPECT_TRUE(app->isMinimized());
    ASSERT_TRUE(app->floating());
    EXPECT_EQ(app->floating()->mode(), FloatingBar::Mode::Play);
    app->stop_playback();
    gate.open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app->is_playing() && !app->floating(); }, 5000));
    EXPECT_FALSE(app->_is_minimized);
}

}  // namespace
