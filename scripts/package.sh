#!/usr/bin/env bash
# Builds the Debian package: build-package/morvath-aid_<version>_amd64.deb.
# A release build of the program alone (no tests, no benchmarks), stripped, with
# its dependencies computed from the libraries it links. Extra arguments go to
# CMake, e.g. -DGAME_PORTAL_HOST=game.example.net for other default addresses.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF "$@" >/dev/null
cmake --build build-package --target morvath-aid morvath-aid-icons morvath-aid-docs
(cd build-package && cpack -G DEB >/dev/null)
ls -1 "$PWD"/build-package/morvath-aid_*_amd64.deb
