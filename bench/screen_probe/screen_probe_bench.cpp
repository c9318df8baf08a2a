// The screen probe's costs on the display named by DISPLAY, each call a round trip or more to
// the X server: one 48x48 grab around a press, the window under that press, every window.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "model/screen_patch.h"
#include "platform/platform_error.h"
#include "platform/screen_probe.h"

namespace {

// One probe for every benchmark, made before the first: making it throws without a display.
vo::platform::ScreenProbe& shared() {
    static const std::unique_ptr<vo::platform::ScreenProbe> one =
        vo::platform::create_screen_probe();
    return *one;
}

void BM_GrabPressPatch(benchmark::State& state) {
    vo::platform::ScreenProbe& p = shared();
    for (auto _ : state) {
        auto patch = p.grab(100, 100, vo::kPressPatchSize, vo::kPressPatchSize);
        if (!patch) {
            state.SkipWithError("the grab gave nothing");
            break;
        }
        benchmark::DoNotOptimize(patch->rgb.data());
    }
}
BENCHMARK(BM_GrabPressPatch)->Unit(benchmark::kMicrosecond);

void BM_WindowAt(benchmark::State& state) {
    vo::platform::ScreenProbe& p = shared();
    for (auto _ : state) benchmark::DoNotOptimize(p.window_at(124, 124));
}
BENCHMARK(BM_WindowAt)->Unit(benchmark::kMicrosecond);

void BM_Windows(benchmark::State& state) {
    vo::platform::ScreenProbe& p = shared();
    for (auto _ : state) benchmark::DoNotOptimize(p.windows());
}
BENCHMARK(BM_Windows)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    try {
        shared();
    } catch (const vo::platform::PlatformError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
