// A press's picture at replay and at recording: patches_match on a patch that matches (the whole
// patch is looked at) and on one that does not (it stops early), decode_png and recorded_screen
// of a typical patch, encode_png. Goal: each well under 1 ms.
#include <benchmark/benchmark.h>

#include "model/patch_match.h"
#include "model/png_image.h"
#include "model/press_scene.h"
#include "sample_patch.h"

namespace {

using namespace vo;

void BM_MatchSame(benchmark::State& state) {
    const ScreenPatch a = test::sample_patch();
    ScreenPatch b = a;
    for (auto& v : b.rgb) v = static_cast<std::uint8_t>(v & 0xF8);  // near, not equal
    for (auto _ : state) benchmark::DoNotOptimize(patches_match(a, b));
}
BENCHMARK(BM_MatchSame);

void BM_MatchOther(benchmark::State& state) {
    const ScreenPatch a = test::sample_patch();
    const ScreenPatch b = test::sample_patch("Editar");
    for (auto _ : state) benchmark::DoNotOptimize(patches_match(a, b));
}
BENCHMARK(BM_MatchOther);

void BM_DecodePng(benchmark::State& state) {
    const std::string png = encode_png(test::sample_patch());
    for (auto _ : state) benchmark::DoNotOptimize(decode_png(png, kPressPatchSize));
    state.counters["png_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_DecodePng);

void BM_RecordedScreen(benchmark::State& state) {
    const ScreenPatch patch = test::sample_patch();
    const MacroEvent press =
        with_scene(MacroEvent::click(1.0, 10, 20, "left", true), &patch, nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(recorded_screen(press));
}
BENCHMARK(BM_RecordedScreen);

void BM_EncodePng(benchmark::State& state) {
    const ScreenPatch patch = test::sample_patch();
    for (auto _ : state) benchmark::DoNotOptimize(encode_png(patch));
}
BENCHMARK(BM_EncodePng);

}  // namespace

BENCHMARK_MAIN();
