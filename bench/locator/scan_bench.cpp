// One scan pass over an overlay-sized capture (315 x 120), with and without the
// colours the scan looks for; also over the same capture at scale factor 2
// (630 x 240 device pixels), where the pass reads every other pixel.
#include <benchmark/benchmark.h>

#include "bench_support/scan_scenes.h"
#include "locator/scan_pass.h"

namespace {

using scan_bench::minimapScene;
using scan_bench::PixelImage;
using scan_bench::plainScene;

void runPass(benchmark::State& state, const PixelImage& scene, double ratio = 1.0) {
    const locator::ImageView view = scene.view(ratio);
    for (auto _ : state) {
        locator::ScanValues v;
        locator::scanPass(view, 315, 120, v);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations() * 315 * 120);
}

void BM_ScanPassMinimap(benchmark::State& state) {
    static const PixelImage scene = minimapScene();
    runPass(state, scene);
}
BENCHMARK(BM_ScanPassMinimap);

void BM_ScanPassNoColours(benchmark::State& state) {
    static const PixelImage scene = plainScene();
    runPass(state, scene);
}
BENCHMARK(BM_ScanPassNoColours);

void BM_ScanPassMinimapScale2(benchmark::State& state) {
    static const PixelImage scene = minimapScene().scaled(2);
    runPass(state, scene, 2.0);
}
BENCHMARK(BM_ScanPassMinimapScale2);

void BM_ScanPassNoColoursScale2(benchmark::State& state) {
    static const PixelImage scene = plainScene().scaled(2);
    runPass(state, scene, 2.0);
}
BENCHMARK(BM_ScanPassNoColoursScale2);

}  // namespace

BENCHMARK_MAIN();
