#pragma once

#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "app/main_window.h"
#include "fake_input.h"
#include "fake_screen.h"
#include "playback/virtual_clock.h"
#include "scripted_prompts.h"

namespace vo::test {

// A main window with a temporary home folder, scripted boxes and no initialisation pauses; its
// master is a plain widget standing in for the start-up window.
class AppHarness {
public:
    AppHarness();
    ~AppHarness();

    MacroApp* start(std::array<std::chrono::milliseconds, 3> pauses = {});
    // Until on_ready has run (the status then reads "Pronto...").
    bool wait_ready();
    // Until no file is being read or written (its result handed over), or the window is gone.
    bool wait_files();
    // Runs pending deferred deletions; true when the window is gone.
    bool app_destroyed();

    std::filesystem::path home() const;
    std::filesystem::path file(const std::string& name) const;

    // The hot-key listener, and the mouse and keyboard listeners of the latest recording.
    vo::testing::FakeListener* hotkeys() const;
    vo::testing::FakeListener* recording_mouse() const;
    vo::testing::FakeListener* recording_keyboard() const;

    QTemporaryDir home_dir;
    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
    // Listeners and the synthesiser are fakes: nothing reaches the real desktop.
    vo::testing::FakeListenerHub listeners;
    vo::testing::FakeSynthesizer* synth = nullptr;
    // What the replay guards and the recording see instead of the real screen.
    vo::testing::FakeScreen screen;
    // Set before start() to run playbacks on virtual time; null keeps the steady clock.
    std::shared_ptr<vo::VirtualClock> clock;
    QPointer<QWidget> master;
    QPointer<MacroApp> app;
    int ready_calls = 0;
};

// Holds a playback thread at chosen virtual moments until the test lets it go on, so the test
// can look at the window while a pass is under way. Every hold is let go when the last copy of
// the gate goes, so a failing test never leaves the playback thread waiting.
class PlaybackGate {
public:
    PlaybackGate();
    ~PlaybackGate();
    PlaybackGate(const PlaybackGate&) = delete;
    PlaybackGate& operator=(const PlaybackGate&) = delete;

    // The playback thread stops at virtual time `seconds` until open() has been called n times,
    // n being the number of holds set before this one plus one.
    void hold_at(vo::VirtualClock& clock, double seconds);
    // Lets the next hold go.
    void open();
    // Until the playback thread waits at hold number n (from 1); false after the deadline.
    bool wait_reached(int n);

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int holds = 0, reached = 0, opened = 0;
        bool released = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

std::string read_text(const std::filesystem::path& path);
void write_text(const std::filesystem::path& path, const std::string& text);
// A path as Qt takes it (a dropped file's URL, a dialog's answer).
QString qpath(const std::filesystem::path& path);
// The status line's text once pending posts have run.
QString status_text(MacroApp& app);
// The colour the status line's text is drawn in.
QString status_color(MacroApp& app);

}  // namespace vo::test
