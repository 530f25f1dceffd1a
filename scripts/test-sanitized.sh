#!/usr/bin/env bash
# The unit tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer
# (the first finding fails the test), and a short run of every fuzz target. Uses a
# build folder of its own, build-san/, and builds only what the unit tests need,
# without the program itself.
# With clang the fuzz targets are libFuzzer programs that run for
# MORVATH_FUZZ_SECONDS each; with g++ they only replay their seed corpus.
#
#   scripts/test-sanitized.sh [--build-only | --test-only] [CMake arguments ...]
#
# --build-only configures and builds, --test-only runs what was built (the test
# command builds while the display tests run). Other arguments go to CMake, e.g.
# -DMORVATH_FUZZ_SECONDS=60.
set -euo pipefail
cd "$(dirname "$0")/.."
build=yes test=yes
case ${1:-} in
    --build-only) test=no && shift ;;
    --test-only) build=no && shift ;;
esac
if [ "$build" = yes ]; then
    compiler=()
    if command -v clang++ >/dev/null; then
        compiler=(-DCMAKE_CXX_COMPILER=clang++)
    fi
    launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVATH_SANITIZE=ON \
        -DBUILD_BENCHMARKS=OFF "${compiler[@]}" "${launcher[@]}" "$@"
    cmake --build build-san --target unit_tests
fi
if [ "$test" = yes ]; then
    export UBSAN_OPTIONS=print_stacktrace=1
    # Without the tests labelled "program", which run the built program itself (its
    # install tree, its command line as a process): that is not built here.
    ctest --test-dir build-san -L unit -LE program --output-on-failure -j2
fi
