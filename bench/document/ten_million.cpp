// Ten million events through the whole window: open the file, show the list, scroll to the end,
// delete 1,000,000 selected rows and undo it, delete the first row and undo it, delete every row
// and undo it, save, start and stop a replay. For each step: the UI thread's longest stall (a
// 1 ms timer on the UI thread; goal ≤ 100 ms) and how long the step took; then
// the resident memory with the macro open (goal ≤ 1.2 GB) and its peak.
//   vo_ten_million_bench [events]      (default 10,000,000; needs about 3 GB of memory and disk)
#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "fake_input.h"
#include "storage/macro_file.h"
#include "ui/content_area.h"
#include "ui/timeline_model.h"
#include "ui/timeline_view.h"

using namespace vo;
using Clock = std::chrono::steady_clock;

namespace {

long status_kib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Runs `step`, then the event loop until `done` holds, with a 1 ms timer ticking on the UI
// thread; prints the longest gap between ticks (the step itself included) and the time taken.
void measure(
    const char* name, const std::function<void()>& step,
    const std::function<bool()>& done = [] { return true; }) {
    QTimer timer;
    timer.setInterval(1);
    timer.setTimerType(Qt::PreciseTimer);
    auto last = Clock::now();
    double longest = 0;
    auto tick = [&] {
        const auto now = Clock::now();
        longest = std::max(longest, ms(now - last));
        last = now;
    };
    QObject::connect(&timer, &QTimer::timeout, tick);
    timer.start();
    // Let the timer settle first.
    for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    longest = 0;
    const auto start = Clock::now();
    last = start;
    step();
    tick();
    while (!done()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The repaints the step asked for.
    for (int i = 0; i < 5; ++i) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    tick();
    std::printf("%-34s longest stall %7.1f ms   took %8.1f ms   RSS %6ld MiB\n", name, longest,
                ms(Clock::now() - start), status_kib("VmRSS:") / 1024);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (!std::getenv("QT_QPA_PLATFORM") && (!display || !*display))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qapp(argc, argv);
    const std::size_t n = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10'000'000;

    QTemporaryDir home;
    const std::filesystem::path file =
        std::filesystem::path(home.path().toStdString()) / "big.json";
    {
        EventList list;
        list.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            const int v = static_cast<int>(i);
            if (i % 2)
                list.push_back(MacroEvent::move(v * 0.01, v % 1920, v % 1080));
            else
                list.push_back(MacroEvent::key(EventType::KeyPress, v * 0.01, "a"));
        }
        write_macro_file(file, list);
    }
    std::printf("%zu events, %.0f MiB of JSON; RSS before opening %ld MiB\n", n,
                static_cast<double>(std::filesystem::file_size(file)) / 1048576.0,
                status_kib("VmRSS:") / 1024);

    testing::FakeListenerHub listeners;
    MacroAppEnv env;
    env.home = std::filesystem::path(home.path().toStdString());
    env.init_pauses = {};
    env.listener_factory = listeners.factory();
    env.synthesizer_factory = [] { return std::make_unique<testing::FakeSynthesizer>(); };
    bool ready = false;
    auto* app = new MacroApp(
        nullptr, [&] { ready = true; }, env);
    while (!ready) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    app->resize(1200, 620);
    ui::TimelineView* view = app->content_area()->view();
    const auto idle = [app] { return !app->file_busy(); };

    // The list takes its rows a batch per turn of the event loop: the open ends with the last.
    measure(
        "open (in the background)", [&] { app->open_file(file); },
        [&] { return idle() && !app->content_area()->model()->growing(); });
    measure("show the list", [&] { app->_refresh_list(); });
    measure("scroll to the end", [&] { view->scrollToBottom(); });
    measure("select 1,000,000 rows", [&] {
        std::vector<std::size_t> rows;
        rows.reserve(1'000'000);
        for (std::size_t r = 0; r < 1'000'000 && r < n; ++r) rows.push_back(n / 2 + r - 500'000);
        view->select_rows(rows);
    });
    measure("delete them", [&] { app->_delete_selected(); });
    measure("undo the delete", [&] { app->undo(); });
    // One row at the top: every record after it moves.
    measure("delete the first row", [&] {
        view->select_row(0);
        app->_delete_selected();
    });
    measure("undo that", [&] { app->undo(); });
    // Every row: the step takes over the list's records, so it stays undoable.
    measure("select every row", [&] { app->select_all(); });
    measure("delete every row", [&] { app->_delete_selected(); });
    measure("undo that", [&] { app->undo(); });
    if (app->events.size() != n) std::printf("deleting every row could not be undone\n");
    measure(
        "save (in the background)", [&] { app->_write_file(file); }, idle);
    measure("start a replay", [&] { app->play_macro(); });
    measure(
        "stop it", [&] { app->stop_playback(); }, [app] { return !app->is_playing(); });
    std::printf("resident with the macro open %ld MiB; peak %ld MiB\n", status_kib("VmRSS:") / 1024,
                status_kib("VmHWM:") / 1024);
    delete app;
    return 0;
}
