#!/usr/bin/env bash
# Run by hand, as root, on a fresh Debian 12 machine or a throw-away one; not part of
# the tests. Installs the package with apt-get, then starts the installed program as
# a normal user on a private virtual X server, with the web engine's sandbox on, and
# checks that its main window appears and the web engine runs sandboxed.
# Usage: scripts/try-package.sh [path/to/morvath-aid_<version>_amd64.deb] [user]
# The user (default "player") is created when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=${1:-$(ls -1 build-package/morvath-aid_*_amd64.deb 2>/dev/null | tail -n 1)}
user=${2:-player}
[ -f "$deb" ] || { echo "no package; build one with scripts/package.sh" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "run as root" >&2; exit 1; }

export DEBIAN_FRONTEND=noninteractive
apt-get install -y "$(realpath "$deb")"
# Only for this check: a virtual X server and a way to find the window.
apt-get install -y --no-install-recommends xvfb xdotool
id "$user" >/dev/null 2>&1 || useradd -m "$user"
home=$(getent passwd "$user" | cut -d: -f6)

runtime=$(mktemp -d)
log=$(mktemp)
chown "$user" "$runtime"
chmod 700 "$runtime"
display=90
while [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
aid=""
finish() {
    [ -n "$aid" ] && kill "$aid" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$runtime"
}
trap finish EXIT
sleep 2

runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 \
    DISPLAY=":$display" XDG_RUNTIME_DIR="$runtime" morvath-aid >"$log" 2>&1 &
runner=$!

window=""
for _ in $(seq 60); do
    window=$(DISPLAY=":$display" xdotool search --name 'Morvath辅助登陆器' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    kill -0 "$runner" 2>/dev/null || break
    sleep 1
done
aid=$(pgrep -u "$user" -x morvath-aid | head -n 1) || true
sleep 5  # let the start page load

fail() {
    echo "FAIL: $*" >&2
    echo "--- program output:" >&2
    cat "$log" >&2
    exit 1
}
[ -n "$window" ] || fail "no main window within 60 s"
[ -n "$aid" ] || fail "the program is not running"
engine=$(pgrep -u "$user" -f QtWebEngineProcess | head -n 1) || true
[ -n "$engine" ] || fail "no web engine process"
if pgrep -u "$user" -a -f QtWebEngineProcess | grep -q -- ' --no-sandbox'; then
    fail "a web engine process runs with --no-sandbox"
fi
# The sandboxed processes live in user namespaces of their own.
sandboxed=0
for p in $(pgrep -u "$user" -f QtWebEngineProcess); do
    [ "$(readlink "/proc/$p/ns/user")" != "$(readlink "/proc/$aid/ns/user")" ] &&
        sandboxed=$((sandboxed + 1))
done
[ "$sandboxed" -gt 0 ] || fail "no web engine process in a sandbox"
grep -q 'root' "$log" && fail "the program believes it runs as root"

echo "OK: $(morvath-aid --version) installed from $deb"
echo "    started as '$user' on :$display, main window $window," \
    "$sandboxed sandboxed web engine processes"
