#pragma once

#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "fake_input.h"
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
    // Runs pending deferred deletions; true when the window is gone.
    bool app_destroyed();

    std::filesystem::path home() const;
    std::filesystem::path file(const std::string& name) const;

    QTemporaryDir home_dir;
    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
    // Listeners and the synthesiser are fakes: nothing reaches the real desktop.
    vo::testing::FakeListenerHub listeners;
    vo::testing::FakeSynthesizer* synth = nullptr;
    QPointer<QWidget> master;
    QPointer<MacroApp> app;
    int ready_calls = 0;
};

std::string read_text(const std::filesystem::path& path);
void write_text(const std::filesystem::path& path, const std::string& text);
// The status line's text once pending posts have run.
QString status_text(MacroApp& app);
// The colour the status line's text is drawn in.
QString status_color(MacroApp& app);

}  // namespace vo::test
