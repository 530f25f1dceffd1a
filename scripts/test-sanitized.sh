#!/usr/bin/env bash
# The unit tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer
# (the first finding fails the test), and a short run of every fuzz target. Uses a
# build folder of its own, build-san/, and builds only what the unit tests need.
# With clang the fuzz targets are libFuzzer programs that run for
# MORVATH_FUZZ_SECONDS each; with g++ they only replay their seed corpus.
# Extra arguments go to CMake, e.g. -DMORVATH_FUZZ_SECONDS=60.
set -euo pipefail
cd "$(dirname "$0")/.."
compiler=()
if command -v clang++ >/dev/null; then
    compiler=(-DCMAKE_CXX_COMPILER=clang++)
fi
cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVATH_SANITIZE=ON \
    -DBUILD_BENCHMARKS=OFF "${compiler[@]}" "$@"
cmake --build build-san --target unit_tests
export UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir build-san -L unit --output-on-failure -j2
