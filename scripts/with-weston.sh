#!/usr/bin/env bash
# Runs a command inside a private native Wayland session: a headless weston with a
# runtime folder of its own (mode 0700) and its own socket, no X server at all.
# weston's headless backend has no input devices, so the command must drive its
# program in-process. weston is stopped by its pid when the command ends, also
# when it fails or is interrupted; the command's exit code is passed on.
#
#   scripts/with-weston.sh ctest --test-dir build -L wayland
set -euo pipefail

runtime=$(mktemp -d /tmp/morvath-wayland.XXXXXX)  # mktemp makes it 0700
socket=wayland-morvath-$$
weston_pid=""
stop() {
    # Only this shell stops it, not a child that was killed before its exec.
    [ "$BASHPID" -eq "$$" ] || return 0
    if [ -n "$weston_pid" ]; then
        kill "$weston_pid" 2>/dev/null || true
        wait "$weston_pid" 2>/dev/null || true
    fi
    rm -rf "$runtime"
}
trap stop EXIT
trap 'exit 130' INT TERM

XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --no-config \
    --socket="$socket" --width=1600 --height=1000 --idle-time=0 \
    >"$runtime/weston.log" 2>&1 &
weston_pid=$!

# The socket appears once weston accepts clients.
for _ in $(seq 100); do
    [ -S "$runtime/$socket" ] && break
    if ! kill -0 "$weston_pid" 2>/dev/null; then
        break
    fi
    sleep 0.1
done
if [ ! -S "$runtime/$socket" ]; then
    echo "weston did not start:" >&2
    cat "$runtime/weston.log" >&2
    exit 1
fi

status=0
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" "$@" || status=$?
if [ "$status" -ne 0 ]; then
    echo "--- weston log ---" >&2
    tail -n 30 "$runtime/weston.log" >&2
fi
exit "$status"
