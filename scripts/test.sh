#!/usr/bin/env bash
# Fresh machine to test results: installs what is missing, builds, runs every test,
# each label on the desktop it needs (scripts/desktop-job.sh): unit, gui, hidpi, wm,
# wayland, gnome; then the unit tests once more under the sanitizers, with a short run of
# every fuzz target (scripts/test-sanitized.sh), built while the display jobs run. Every job runs even when an earlier
# one failed; the end shows one line per job: how many tests ran and passed, and
# the job's time. The exit code is 0 only when every job ran tests and all passed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/install-test-pages.sh
scripts/build.sh

summary=()
failed=0
# run_job <name> <command ...>: runs a ctest job, passing its output on, and notes
# its counts from ctest's closing line ("N% tests passed, F tests failed out of T").
run_job() {
    local name=$1
    shift
    local log start status=0
    log=$(mktemp)
    start=$SECONDS
    "$@" 2>&1 | tee "$log" || status=$?
    local line ran passed
    line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
    rm -f "$log"
    if [ -z "$line" ]; then
        ran=0 passed=0
    else
        ran=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
        passed=$((ran - $(sed -E 's/.*, ([0-9]+) tests? failed.*/\1/' <<<"$line")))
    fi
    local verdict=ok
    if [ "$status" -ne 0 ] || [ "$ran" -eq 0 ] || [ "$passed" -ne "$ran" ]; then
        verdict=FAILED
        failed=1
    fi
    summary+=("$(printf '%-18s %3d ran, %3d passed  %4d s  %s' "$name:" "$ran" "$passed" \
        $((SECONDS - start)) "$verdict")")
}

run_job unit scripts/desktop-job.sh unit
# The sanitizer build needs no display: it runs while the display jobs do, at a
# lower priority so that they keep most of the machine.
mkdir -p build-san
nice -n 10 scripts/test-sanitized.sh --build-only >build-san/build.log 2>&1 &
san_build=$!
for label in gui hidpi wm wayland gnome; do
    run_job "$label" scripts/desktop-job.sh "$label"
done
start=$SECONDS
san_status=0
wait "$san_build" || san_status=$?
echo "== sanitizer build (configure and build output, also in build-san/build.log)"
cat build-san/build.log
echo "== sanitizer build ended $((SECONDS - start)) s after the display jobs"
if [ "$san_status" -eq 0 ]; then
    run_job "unit (sanitizers)" scripts/test-sanitized.sh --test-only
else
    summary+=("unit (sanitizers):   the build failed (build-san/build.log)  FAILED")
    failed=1
fi

echo
echo "== tests per label"
printf '%s\n' "${summary[@]}"
exit "$failed"
