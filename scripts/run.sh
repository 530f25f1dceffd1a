#!/usr/bin/env bash
# Fresh machine to running program: installs what is missing, builds, starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/app/morvath-aid
