// The timeline list with a million records: refresh(), deleting 100,000 selected rows as the
// Delete command does (selection → MacroDocument::erase, with its undo step → refresh → the
// selection shown again) and scrolling to the end, each including the repaint that follows.
// Goal: each well under 100 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "document/macro_document.h"
#include "qt_benchmark_main.h"
#include "sample_records.h"
#include "ui/timeline_model.h"
#include "ui/timeline_view.h"

using namespace vo;
using namespace vo::ui;

namespace {

constexpr int RECORDS = 1'000'000;
constexpr int SELECTED = 100'000;

const EventList& million() {
    static const EventList list = bench::mixed_records(RECORDS);
    return list;
}

// A shown document of a million records.
struct Fixture {
    Fixture() : model(document.timeline()) {
        open_million();
        view.setModel(&model);
        view.setModel(&model);
        view.resize(760, 560);
        view.show();
        QApplication::processEvents();
    }
    void open_million() {
        document.open(million(), "million.json");
        model.refresh();
    }
    void repaint() {
        view.viewport()->repaint();
        QApplication::processEvents();
    }
    MacroDocument document;
    TimelineModel model;
    TimelineView view;
};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RefreshMillion(benchmark::State& state) {
    Fixture f;
    f.view.scrollTo(f.model.index(RECORDS / 2, 0));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        f.model.refresh();
        f.repaint();
        state.SetIterationTime(seconds_since(start));
    }
    state.counters["rows"] = f.model.rowCount();
}

// Selects SELECTED rows, either as one shift-click range or as every tenth row (one range per
// row, as control-clicks would make them), then deletes them as the Delete command does: the
// document erases them (keeping the undo step when it fits the history), the list is refreshed
// and the document's selection is shown again.
void BM_DeleteSelected(benchmark::State& state) {
    const bool scattered = state.range(0) != 0;
    Fixture f;
    double select_seconds = 0.0;
    double phase[5] = {};  // selected_rows, erase, refresh, select_rows, repaint
    for (auto _ : state) {
        state.PauseTiming();
        f.open_million();
        QItemSelection selection;
        if (scattered) {
            for (int r = 0; r < SELECTED; ++r)
                selection.append(QItemSelectionRange(
                    f.model.index(r * 10, 0), f.model.index(r * 10, TimelineModel::COL_DETAILS)));
        } else {
            selection.select(f.model.index(400'000, 0),
                             f.model.index(400'000 + SELECTED - 1, TimelineModel::COL_DETAILS));
        }
        // The ranges already span whole rows; asking Qt to expand them row-wise would merge
        // them one by one, which is quadratic.
        const auto select_start = std::chrono::steady_clock::now();
        f.view.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        select_seconds += seconds_since(select_start);
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        MacroDocument::Rows rows = f.view.selected_rows();
        rows.clip(f.document.timeline().size());
        const std::size_t count = rows.count();
        const auto t1 = std::chrono::steady_clock::now();
        const bool undoable = f.document.erase_undoable(rows);
        const bool erased = f.document.erase(std::move(rows));
        const auto t2 = std::chrono::steady_clock::now();
        f.model.refresh();
        const auto t3 = std::chrono::steady_clock::now();
        const MacroDocument::Rows& after = f.document.selection();
        if (after.back_end() > static_cast<std::size_t>(f.model.rowCount()))
            f.model.finish_growing();
        f.view.select_rows(after);
        const auto t4 = std::chrono::steady_clock::now();
        f.repaint();
        state.SetIterationTime(seconds_since(start));
        phase[0] += std::chrono::duration<double>(t1 - start).count();
        phase[1] += std::chrono::duration<double>(t2 - t1).count();
        phase[2] += std::chrono::duration<double>(t3 - t2).count();
        phase[3] += std::chrono::duration<double>(t4 - t3).count();
        phase[4] += seconds_since(t4);
        if (!erased || count != SELECTED || f.document.timeline().size() != RECORDS - SELECTED)
            state.SkipWithError("wrong number of rows deleted");
        if (undoable != f.document.can_undo()) state.SkipWithError("the undo step is not as said");
        state.counters["undoable"] = undoable ? 1 : 0;
    }
    const auto ms = [&](double seconds) {
        return benchmark::Counter(seconds * 1000.0 / static_cast<double>(state.iterations()));
    };
    state.counters["select_ms"] = ms(select_seconds);
    state.counters["rows_ms"] = ms(phase[0]);
    state.counters["erase_ms"] = ms(phase[1]);
    state.counters["refresh_ms"] = ms(phase[2]);
    state.counters["reselect_ms"] = ms(phase[3]);
    state.counters["paint_ms"] = ms(phase[4]);
}

void BM_ScrollToEnd(benchmark::State& state) {
    Fixture f;
    bool at_end = false;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (at_end)
            f.view.scrollToTop();
        else
            f.view.scrollToBottom();
        f.repaint();
        state.SetIterationTime(seconds_since(start));
        at_end = !at_end;
    }
    if (f.view.rowAt(f.view.viewport()->height() - 2) < 0 && !at_end)
        state.SkipWithError("the last row is not on screen");
}

BENCHMARK(BM_RefreshMillion)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DeleteSelected)
    ->ArgName("scattered")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_ScrollToEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
    return vo::bench::run_qt_benchmarks(argc, argv);
}
