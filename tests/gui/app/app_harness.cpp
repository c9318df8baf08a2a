#include "app_harness.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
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

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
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
