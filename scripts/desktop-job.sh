#!/usr/bin/env bash
# Runs the tests of one label on the desktop they need; extra arguments go to ctest.
#
#   scripts/desktop-job.sh unit|gui|hidpi|wm|wayland|gnome [ctest arguments ...]
#
#   unit     no display, two at a time;
#   gui      a virtual X server;
#   hidpi    a virtual X server of 3200 x 2000 (the tests set scale factor 2);
#   wm       a virtual X server with openbox and xcompmgr (scripts/with-wm.sh);
#   wayland  a headless weston, no X server (scripts/with-weston.sh);
#   gnome    a headless mutter with XWayland (scripts/with-mutter.sh).
# Tests that need a display run one at a time: they use real input, focus and a
# global hot key, which must not interfere.
set -euo pipefail
cd "$(dirname "$0")/.."
label=$1
shift
# MORVATH_BUILD_DIR: another build's tests (the mutation run's copy).
ctest=(ctest --test-dir "${MORVATH_BUILD_DIR:-build}" -L "^$label\$" --output-on-failure "$@")
# What the programs under test keep between starts (the game's web storage, Mesa's
# shader cache) goes to a folder of the job's, not the user's home.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME=$scratch/data XDG_CACHE_HOME=$scratch/cache
case $label in
    unit) "${ctest[@]}" -j2 ;;
    gui) xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "${ctest[@]}" ;;
    hidpi) xvfb-run -a -s "-screen 0 3200x2000x24 -nolisten tcp" "${ctest[@]}" ;;
    wm) scripts/with-wm.sh "${ctest[@]}" ;;
    wayland) scripts/with-weston.sh "${ctest[@]}" ;;
    gnome) scripts/with-mutter.sh "${ctest[@]}" ;;
    *)
        echo "unknown label: $label" >&2
        exit 2
        ;;
esac
