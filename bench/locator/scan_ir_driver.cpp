// Runs a fixed number of scan passes over each bench scene, for counting
// instructions under callgrind:
//   valgrind --tool=callgrind --toggle-collect='locator::scanPass*' bench_locator_scan_ir
// then divide the collected instructions by the passes printed.
#include <cstdio>
#include <cstdlib>

#include "bench_support/scan_scenes.h"
#include "locator/scan_pass.h"

int main(int argc, char** argv) {
    const int passes = argc > 1 ? std::atoi(argv[1]) : 100;
    const bool plain = argc > 2 && argv[2][0] == 'p';
    const scan_bench::PixelImage scene =
        plain ? scan_bench::plainScene() : scan_bench::minimapScene();
    const locator::ImageView view = scene.view();
    long checksum = 0;
    for (int i = 0; i < passes; ++i) {
        locator::ScanValues v;
        locator::scanPass(view, 315, 120, v);
        checksum += v.firstDarkX + v.playerX + v.targetX + v.lastLightX;
    }
    std::printf("%d passes over the %s scene (checksum %ld)\n", passes, plain ? "plain" : "minimap",
                checksum);
    return 0;
}
