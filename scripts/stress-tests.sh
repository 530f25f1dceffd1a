#!/usr/bin/env bash
# Runs the tests that need a display (the gui, hidpi, wm and wayland jobs) N times
# while two processes keep both cores busy, and prints how often each test failed.
# By hand, after a build (scripts/build.sh); not part of the test command.
#
#   scripts/stress-tests.sh [N (default 3)] [ctest arguments ...]
#
# e.g. scripts/stress-tests.sh 5 -R app_portal_test. The logs stay in
# build/stress/.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
shift || true
out=build/stress
mkdir -p "$out"

spinners=()
stop() {
    for p in "${spinners[@]}"; do
        kill "$p" 2>/dev/null || true
    done
}
trap stop EXIT
trap 'exit 130' INT TERM
for _ in 1 2; do
    (while :; do :; done) &
    spinners+=($!)
done

declare -A failures=() ran=()
for ((i = 1; i <= runs; i++)); do
    for label in gui hidpi wm wayland; do
        log=$out/run$i-$label.log
        echo "== run $i of $runs: $label"
        scripts/desktop-job.sh "$label" "$@" >"$log" 2>&1 || true
        # ctest lists each test as "  n/m Test  #k: name ....   Passed   1.23 sec".
        while read -r name result; do
            ran[$name]=$((${ran[$name]:-0} + 1))
            if [ "$result" != Passed ]; then
                failures[$name]=$((${failures[$name]:-0} + 1))
                echo "   $name: $result (see $log)"
            fi
        done < <(sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) \.+ *(\*+)?([A-Za-z]+[A-Za-z ]*[A-Za-z]).*/\1 \3/p' "$log" |
            sed -E 's/ (\*+)?([A-Za-z]+).*/ \2/')
    done
done

echo
echo "== failures per test over $runs runs under load"
for name in $(printf '%s\n' "${!ran[@]}" | sort); do
    printf '%-45s %d of %d\n' "$name" "${failures[$name]:-0}" "${ran[$name]}"
done
