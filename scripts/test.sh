#!/usr/bin/env bash
# Fresh machine to test results: installs what is missing, builds, runs every test.
# Unit tests run in parallel; the tests that need a display run one at a time (they
# use real input, focus and a global hot key, which must not interfere), each group
# on the desktop it needs:
#   gui      a virtual X server;
#   hidpi    a virtual X server of 3200 x 2000 at scale factor 2;
#   wm       a virtual X server with openbox and xcompmgr (scripts/with-wm.sh);
#   wayland  a headless weston, no X server (scripts/with-weston.sh);
#   gnome    a headless mutter with XWayland (scripts/with-mutter.sh).
# Then the unit tests once more under the sanitizers, with a short run of every
# fuzz target (scripts/test-sanitized.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
ctest --test-dir build -L unit --output-on-failure -j2
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    ctest --test-dir build -L gui --output-on-failure
xvfb-run -a -s "-screen 0 3200x2000x24 -nolisten tcp" \
    ctest --test-dir build -L hidpi --output-on-failure
scripts/with-wm.sh ctest --test-dir build -L wm --output-on-failure
scripts/with-weston.sh ctest --test-dir build -L wayland --output-on-failure
scripts/with-mutter.sh ctest --test-dir build -L gnome --output-on-failure
scripts/test-sanitized.sh
