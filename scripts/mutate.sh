#!/usr/bin/env bash
# Mutation run, by hand (not part of the test command): plants one fault at a time
# and checks that the tests catch it.
#
#   scripts/mutate.sh [mutant list (default scripts/mutants.txt)]
#
# Each line of the list is <file> TAB <sed expression> TAB <the fault>, and for a
# fault only a desktop's test can see, TAB <label> <test> (e.g. "gui
# app_settings_window_test": that test, built and run on that label's desktop by
# scripts/desktop-job.sh, after the unit tests); the expression must change
# exactly one line of the file. The run works on a copy of
# the committed files in build-mutants/ (the working tree is never touched): it
# builds the unit tests once, then for each mutant applies it, rebuilds, runs the
# unit tests without the fuzz corpus replays, and puts the file back. A mutant is
# killed when a test fails, stillborn when it does not build. Survivors are the
# faults no unit test sees: add a test, or a note in the list if no test can.
# Takes about half a minute per mutant on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
list=$(realpath "${1:-scripts/mutants.txt}")
work=$PWD/build-mutants
src=$work/src
rm -rf "$src"
mkdir -p "$src"
git archive HEAD | tar -x -C "$src"
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBUILD_BENCHMARKS=OFF "${launcher[@]}" >/dev/null
cmake --build "$work/build" --target unit_tests >/dev/null
run_tests() {
    ctest --test-dir "$work/build" -L unit -LE fuzz -j2 --stop-on-failure >/dev/null 2>&1 || return 1
    if [ -n "${1:-}" ]; then
        read -r label test <<<"$1"
        MORVATH_BUILD_DIR=$work/build scripts/desktop-job.sh "$label" -R "^$test\$" \
            >/dev/null 2>&1
    fi
}
build_for() {
    cmake --build "$work/build" --target unit_tests ${1:+$(cut -d' ' -f2 <<<"$1")} \
        >/dev/null 2>&1
}
if ! run_tests; then
    echo "the unit tests fail without any mutant" >&2
    exit 1
fi

killed=0 survived=0 stillborn=0 total=0
survivors=()
declare -A passed=()  # the desktop tests seen to pass as committed
while IFS=$'\t' read -r file expr what desktop; do
    [[ -z "$file" || "$file" == \#* ]] && continue
    total=$((total + 1))
    target=$src/$file
    if [ -n "$desktop" ] && [ -z "${passed[$desktop]:-}" ]; then
        # As committed, a desktop's test must pass, or it tells nothing of a mutant.
        if ! build_for "$desktop" || ! run_tests "$desktop"; then
            echo "fails without any mutant: $desktop" >&2
            exit 1
        fi
        passed[$desktop]=yes
    fi
    cp "$target" "$work/original"
    sed -i -e "$expr" "$target"
    changed=$(diff "$work/original" "$target" | grep -c '^>' || true)
    if [ "$changed" != 1 ]; then
        cp "$work/original" "$target"
        echo "mutant $total changes $changed lines, fix the list: $file $expr" >&2
        exit 1
    fi
    if ! build_for "$desktop"; then
        result=stillborn
        stillborn=$((stillborn + 1))
    elif run_tests "$desktop"; then
        result=SURVIVED
        survived=$((survived + 1))
        survivors+=("$file: $what")
    else
        result=killed
        killed=$((killed + 1))
    fi
    printf '%3d %-9s %s: %s\n' "$total" "$result" "$file" "$what"
    cp "$work/original" "$target"
    # Same content, new time stamp: the next build sees the file back.
    touch "$target"
done <"$list"
# Leave the copy built as committed.
cmake --build "$work/build" --target unit_tests >/dev/null 2>&1 || true

built=$((killed + survived))
echo "killed $killed of $built built mutants ($((built ? 100 * killed / built : 0)) %); $stillborn did not build"
for s in "${survivors[@]}"; do
    echo "survived: $s"
done
