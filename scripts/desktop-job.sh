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
ctest=(ctest --test-dir build -L "^$label\$" --output-on-failure "$@")
case $label in
    unit) exec "${ctest[@]}" -j2 ;;
    gui) exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "${ctest[@]}" ;;
    hidpi) exec xvfb-run -a -s "-screen 0 3200x2000x24 -nolisten tcp" "${ctest[@]}" ;;
    wm) exec scripts/with-wm.sh "${ctest[@]}" ;;
    wayland) exec scripts/with-weston.sh "${ctest[@]}" ;;
    gnome) exec scripts/with-mutter.sh "${ctest[@]}" ;;
    *)
        echo "unknown label: $label" >&2
        exit 2
        ;;
esac
