#!/usr/bin/env bash
# Installs the game engines the tests show in the game view (tests/engines/), from
# the npm registry. The program itself needs none of them.
set -euo pipefail
cd "$(dirname "$0")/.."
# The versions and their hashes are pinned in the lock file, which npm ci checks,
# and no install script of theirs runs. Installed again only when the lock changed.
engines=tests/engines
if ! cmp -s "$engines/package-lock.json" "$engines/node_modules/.installed-lock.json"; then
    # A dropped connection fails npm at once: it gets two more tries.
    for try in 1 2 3; do
        npm ci --prefix "$engines" --ignore-scripts --no-audit --no-fund --loglevel=error && break
        [ "$try" -lt 3 ] || exit 1
        echo "npm ci failed; trying again" >&2
    done
    cp "$engines/package-lock.json" "$engines/node_modules/.installed-lock.json"
fi
