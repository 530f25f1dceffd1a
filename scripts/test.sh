#!/usr/bin/env bash
# Fresh machine to test results: installs what is missing, builds, runs every test.
# Unit tests run in parallel; GUI tests run one at a time under a virtual X server
# (they use real X input, focus and a global hot key, which must not interfere).
# Then the unit tests once more under the sanitizers, with a short run of every
# fuzz target (scripts/test-sanitized.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
ctest --test-dir build -L unit --output-on-failure -j2
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    ctest --test-dir build -L gui --output-on-failure
scripts/test-sanitized.sh
