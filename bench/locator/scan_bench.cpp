// One scan pass over an overlay-sized capture (315 x 120), with and without the
// colours the scan looks for.
#include <benchmark/benchmark.h>

#include "locator/scan_pass.h"
#include "locator/scan_scenes.h"

namespace {

using scan_bench::minimapScene;
using scan_bench::PixelImage;
using scan_bench::plainScene;

void runPass(benchmark::State& state, const PixelImage& scene) {
    const locator::ImageView view = scene.view();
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

}  // namespace

BENCHMARK_MAIN();
