#include "app_harness.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <sstream>

namespace vo::test {

AppHarness::AppHarness() = default;

AppHarness::~AppHarness() {
    delete master.data();  // takes the main window with it
    delete app.data();
}

MacroApp* AppHarness::start(std::array<std::chrono::milliseconds, 3> pauses) {
    ready_calls = 0;
    master = new QWidget;
    MacroAppEnv env;
    env.home = home();
    env.prompts = prompts;
    env.init_pauses = pauses;
    env.listener_factory = listeners.factory();
    env.clock = clock;
    env.screen_probe_factory = [this] { return screen.probe(); };
    env.synthesizer_factory = [this] {
        auto fake = std::make_unique<vo::testing::FakeSynthesizer>();
        synth = fake.get();
        return fake;
    };
    app = new MacroApp(
        master, [this] { ++ready_calls; }, env);
    return app;
}

bool AppHarness::wait_ready() {
    return QTest::qWaitFor([this] { return ready_calls > 0; }, 10000);
}

bool AppHarness::wait_files() {
    return QTest::qWaitFor([this] { return !app || !app->file_busy(); }, 20000);
}

bool AppHarness::app_destroyed() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return app.isNull();
}

std::filesystem::path AppHarness::home() const {
    return std::filesystem::path(home_dir.path().toStdU16String());
}

std::filesystem::path AppHarness::file(const std::string& name) const {
    return home() / name;
}

vo::testing::FakeListener* AppHarness::hotkeys() const {
    return listeners.listener(0);
}

vo::testing::FakeListener* AppHarness::recording_mouse() const {
    const std::size_t n = listeners.made();
    return n >= 3 ? listeners.listener(n - 2) : nullptr;
}

vo::testing::FakeListener* AppHarness::recording_keyboard() const {
    const std::size_t n = listeners.made();
    return n >= 3 ? listeners.listener(n - 1) : nullptr;
}

PlaybackGate::PlaybackGate() = default;

PlaybackGate::~PlaybackGate() {
    {
        std::lock_guard lock(state_->mutex);
        state_->released = true;
    }
    state_->changed.notify_all();
}

void PlaybackGate::hold_at(vo::VirtualClock& clock, double seconds) {
    int n = 0;
    {
        std::lock_guard lock(state_->mutex);
        n = ++state_->holds;
    }
    clock.at(seconds, [state = state_, n] {
        std::unique_lock lock(state->mutex);
        state->reached = std::max(state->reached, n);
        state->changed.notify_all();
        state->changed.wait(lock, [&] { return state->released || state->opened >= n; });
    });
}

void PlaybackGate::open() {
    {
        std::lock_guard lock(state_->mutex);
        ++state_->opened;
    }
    state_->changed.notify_all();
}

bool PlaybackGate::wait_reached(int n) {
    return QTest::qWaitFor(
        [this, n] {
            std::lock_guard lock(state_->mutex);
            return state_->reached >= n;
        },
        10000);
}

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

QString qpath(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

QString status_text(MacroApp& app) {
    QCoreApplication::processEvents();
    return app.lbl_status ? app.lbl_status->text() : QString();
}

QString status_color(MacroApp& app) {
    QCoreApplication::processEvents();
    if (!app.lbl_status) {
        return {};
    }
    app.lbl_status->ensurePolished();
    return app.lbl_status->palette().color(app.lbl_status->foregroundRole()).name().toUpper();
}

}  // namespace vo::test
