// The document behind the main window with a million records, through the whole window:
// - deleting 100,000 selected rows, then undo and redo, each with the list repainted
//   (goal: undo and redo ≤ 100 ms each);
// - the history's memory after 1,000 single edits and after one clear of the million;
// - the UI thread's longest stall while a 1,000,000-event file is opened and saved
//   (goal ≤ 50 ms), measured by a 1 ms timer on the UI thread, against the same read and
//   write done on the UI thread itself.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/main_window.h"
#include "fake_input.h"
#include "qt_benchmark_main.h"
#include "sample_records.h"
#include "storage/macro_file.h"
#include "ui/content_area.h"
#include "ui/timeline_model.h"
#include "ui/timeline_view.h"

using namespace vo;

namespace {

constexpr std::size_t RECORDS = 1'000'000;
constexpr std::size_t SELECTED = 100'000;

EventList million() {
    return bench::mixed_records(RECORDS);
}

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

long rss_kib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// The main window, shown, with fake input devices and no start-up pauses.
struct Window {
    Window() {
        MacroAppEnv env;
        env.home = std::filesystem::path(home.path().toStdString());
        env.init_pauses = {};
        env.listener_factory = listeners.factory();
        env.synthesizer_factory = [] { return std::make_unique<testing::FakeSynthesizer>(); };
        app = new MacroApp(
            nullptr, [this] { ready = true; }, env);
        while (!ready) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        app->resize(1200, 620);
        QApplication::processEvents();
    }
    ~Window() { delete app; }
    void repaint() {
        app->content_area()->view()->viewport()->repaint();
        QApplication::processEvents();
    }
    std::filesystem::path file(const char* name) const {
        return std::filesystem::path(home.path().toStdString()) / name;
    }
    QTemporaryDir home;
    testing::FakeListenerHub listeners;
    MacroApp* app = nullptr;
    bool ready = false;
};

// Rows 400,000 on as one block, or every tenth row (one range each, as Ctrl-clicks make them).
MacroDocument::Rows selection(bool scattered) {
    std::vector<std::size_t> rows;
    for (std::size_t r = 0; r < SELECTED; ++r) rows.push_back(scattered ? r * 10 : 400'000 + r);
    return rows;
}

void BM_UndoRedoDelete(benchmark::State& state) {
    const bool scattered = state.range(0) != 0;
    Window w;
    double del = 0, undo = 0, redo = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.app->document().open(million(), w.file("a.json"));
        w.app->_refresh_list();
        w.app->content_area()->view()->select_rows(selection(scattered));
        w.repaint();
        state.ResumeTiming();

        auto start = std::chrono::steady_clock::now();
        w.app->_delete_selected();
        w.repaint();
        del += ms_since(start);
        if (w.app->events.size() != RECORDS - SELECTED) state.SkipWithError("delete");

        start = std::chrono::steady_clock::now();
        w.app->undo();
        w.repaint();
        const double u = ms_since(start);
        undo += u;
        if (w.app->events.size() != RECORDS ||
            w.app->content_area()->view()->selected_positions().size() != SELECTED)
            state.SkipWithError("undo");

        start = std::chrono::steady_clock::now();
        w.app->redo();
        w.repaint();
        const double r = ms_since(start);
        redo += r;
        if (w.app->events.size() != RECORDS - SELECTED) state.SkipWithError("redo");
        state.SetIterationTime((u + r) / 2000.0);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["delete_ms"] = del / n;
    state.counters["undo_ms"] = undo / n;
    state.counters["redo_ms"] = redo / n;
}

void BM_HistoryMemory(benchmark::State& state) {
    Window w;
    for (auto _ : state) {
        w.app->document().open(million(), w.file("a.json"));
        w.app->_refresh_list();
        const std::size_t base = w.app->document().history().bytes();
        for (int i = 0; i < 1000; ++i) {
            w.app->content_area()->view()->select_rows({static_cast<std::size_t>(i * 7)});
            if (i % 2)
                w.app->_duplicate();
            else
                w.app->_move(+1);
        }
        const std::size_t edits = w.app->document().history().bytes() - base;
        const long rss_before = rss_kib();
        w.app->document().clear();
        w.app->_refresh_list();
        const long rss_after = rss_kib();
        state.counters["edits_1000_kib"] = static_cast<double>(edits) / 1024.0;
        state.counters["per_edit_b"] = static_cast<double>(edits) / 1000.0;
        state.counters["clear_1M_mib"] =
            static_cast<double>(w.app->document().history().bytes()) / 1048576.0;
        state.counters["clear_rss_growth_mib"] =
            static_cast<double>(rss_after - rss_before) / 1024.0;
        state.counters["steps"] = static_cast<double>(w.app->document().history().steps());
    }
}

// Runs the event loop until the window's file job ends; the longest gap between two ticks of a
// 1 ms timer is the longest the window could not repaint.
struct StallMeter {
    explicit StallMeter(MacroApp& app) : app_(app) {
        timer_.setInterval(1);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    double run_until_done() {
        last_ = std::chrono::steady_clock::now();
        timer_.start();
        while (app_.file_busy()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        tick();
        timer_.stop();
        return longest_;
    }
    void tick() {
        const auto now = std::chrono::steady_clock::now();
        longest_ =
            std::max(longest_, std::chrono::duration<double, std::milli>(now - last_).count());
        last_ = now;
    }
    MacroApp& app_;
    QTimer timer_;
    std::chrono::steady_clock::time_point last_;
    double longest_ = 0;
};

void BM_FileStall(benchmark::State& state) {
    const bool save = state.range(0) != 0;
    Window w;
    const auto path = w.file("million.json");
    write_macro_file(path, million());
    double total = 0, stall = 0, inline_ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.app->document().start_new();
        if (save) w.app->document().open(million(), path);
        w.app->_refresh_list();
        QApplication::processEvents();
        state.ResumeTiming();

        StallMeter meter(*w.app);
        const auto start = std::chrono::steady_clock::now();
        if (save)
            w.app->_write_file(path);
        else
            w.app->open_file(path);
        const double longest = meter.run_until_done();
        const double whole = ms_since(start);
        state.SetIterationTime(longest / 1000.0);
        stall += longest;
        total += whole;
        if (!save && w.app->events.size() != RECORDS) state.SkipWithError("open");

        // The same work on the UI thread, as it was done before: the window stalls throughout.
        state.PauseTiming();
        const auto t = std::chrono::steady_clock::now();
        if (save)
            write_macro_file(path, w.app->events.copy_all());
        else
            benchmark::DoNotOptimize(read_macro_file(path));
        inline_ms += ms_since(t);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["longest_stall_ms"] = stall / n;
    state.counters["whole_ms"] = total / n;
    state.counters["on_ui_thread_ms"] = inline_ms / n;
}

BENCHMARK(BM_UndoRedoDelete)
    ->ArgName("scattered")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_HistoryMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FileStall)
    ->ArgName("save")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return vo::bench::run_qt_benchmarks(argc, argv);
}
