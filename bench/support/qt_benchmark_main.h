#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

namespace vo::bench {

// Runs the registered benchmarks inside a QApplication; offscreen when there is no display.
inline int run_qt_benchmarks(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (!std::getenv("QT_QPA_PLATFORM") && (!display || !*display))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace vo::bench
