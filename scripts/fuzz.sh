#!/usr/bin/env bash
# Longer fuzzing by hand: builds the fuzz targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, optimised (-O1: two to three times the inputs a
# second of the test command's unoptimised build-san/), into build-fuzz/, and runs
# each for the given time.
#
#   scripts/fuzz.sh [seconds per target (default 600)] [target ...]
#
# Targets are named as in tests/fuzz/ (numbers, gbk_text, entry_page,
# login_form, hold_time, scan_pass); default: all of them, one after another.
# What a run learns stays in build-fuzz/tests/fuzz/corpus/<target>/. A failed check
# or sanitizer finding stops the run and leaves the input in
# build-fuzz/tests/fuzz/findings/; replay it with
#   build-fuzz/tests/fuzz/fuzz_<target> <file>
# and, once fixed, add it to tests/fuzz/corpus/<target>/ as a seed. To fold the
# best of a long run into the seeds:
#   build-fuzz/tests/fuzz/fuzz_<target> -merge=1 tests/fuzz/corpus/<target> \
#       build-fuzz/tests/fuzz/corpus/<target>
# (keep the seeds few and small; the merge adds every input with new coverage).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(numbers gbk_text entry_page login_form hold_time scan_pass)
fi
if ! command -v clang++ >/dev/null; then
    echo "fuzzing needs clang (scripts/install-deps.sh installs it)" >&2
    exit 1
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVATH_SANITIZE=ON \
    -DMORVATH_SANITIZE_OPTIMIZATION=-O1 -DBUILD_BENCHMARKS=OFF -DCMAKE_CXX_COMPILER=clang++ \
    >/dev/null
cmake --build build-fuzz --target "${targets[@]/#/fuzz_}"
export UBSAN_OPTIONS=print_stacktrace=1
dir=build-fuzz/tests/fuzz
for t in "${targets[@]}"; do
    echo "== $t: ${seconds} s"
    mkdir -p "$dir/corpus/$t" "$dir/findings"
    "$dir/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$dir/findings/$t-" \
        "$dir/corpus/$t" "tests/fuzz/corpus/$t"
done
