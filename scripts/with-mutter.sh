#!/usr/bin/env bash
# Runs a command inside a private GNOME-like session: a headless mutter (GNOME's
# compositor) with a virtual 1600 x 1000 monitor, a session bus of its own and
# XWayland. mutter picks its X display number itself, so the session runs in a
# private mount and network namespace with its own /tmp, where :0 is free and no
# other X server's sockets are seen. The command gets WAYLAND_DISPLAY (native
# Wayland) and DISPLAY plus XAUTHORITY (XWayland); like weston's headless
# session there are no input devices. mutter is stopped by its pid when the
# command ends, also when it fails or is interrupted; the command's exit code is
# passed on.
#
#   scripts/with-mutter.sh ctest --test-dir build -L gnome
set -euo pipefail

case "${1:-}" in
--in-namespace)
    # A private /tmp and loopback for this session only. A checkout or working
    # folder under /tmp (CI clones there) is bound back into the new /tmp, reached
    # through a descriptor of the old one that the mount does not hide.
    shift
    keep=()
    for dir in "$(cd "$(dirname "$0")/.." && pwd -P)" "$(pwd -P)"; do
        case $dir in /tmp/?*) keep+=("${dir#/tmp/}") ;; esac
    done
    exec 9</tmp
    mount -t tmpfs -o mode=1777 tmpfs /tmp
    mkdir -m 1777 /tmp/.X11-unix
    for rel in "${keep[@]}"; do
        if [ ! -e "/tmp/$rel" ]; then
            mkdir -p "/tmp/$rel"
            mount --no-canonicalize --bind "/proc/$$/fd/9/$rel" "/tmp/$rel"
        fi
    done
    exec 9<&-
    ip link set lo up 2>/dev/null || true
    exec dbus-run-session -- "$0" --in-session "$@"
    ;;
--in-session)
    shift
    runtime=$(mktemp -d /tmp/morvath-mutter.XXXXXX)  # mktemp makes it 0700
    socket=wayland-morvath
    mutter_pid=""
    stop() {
        [ "$BASHPID" -eq "$$" ] || return 0
        if [ -n "$mutter_pid" ]; then
            kill "$mutter_pid" 2>/dev/null || true
            wait "$mutter_pid" 2>/dev/null || true
        fi
    }
    trap stop EXIT
    trap 'exit 130' INT TERM

    env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" \
        mutter --headless --wayland --virtual-monitor 1600x1000 \
        --wayland-display="$socket" >"$runtime/mutter.log" 2>&1 &
    mutter_pid=$!

    # Up once its Wayland socket and XWayland's X socket are there.
    display=""
    for _ in $(seq 200); do
        if [ -S "$runtime/$socket" ]; then
            x=$(ls /tmp/.X11-unix 2>/dev/null | sed -n 's/^X\([0-9]*\)$/\1/p' | head -n 1)
            [ -n "$x" ] && display=:$x && break
        fi
        kill -0 "$mutter_pid" 2>/dev/null || break
        sleep 0.1
    done
    auth=$(ls "$runtime"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1 || true)
    if [ ! -S "$runtime/$socket" ] || [ -z "$display" ] || [ -z "$auth" ]; then
        echo "mutter (with XWayland) did not start:" >&2
        cat "$runtime/mutter.log" >&2
        exit 1
    fi

    status=0
    XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" DISPLAY="$display" \
        XAUTHORITY="$auth" "$@" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "--- mutter log ---" >&2
        tail -n 30 "$runtime/mutter.log" >&2
    fi
    exit "$status"
    ;;
esac

# As a normal user the namespaces come with a user namespace of their own.
user_ns=()
[ "$(id -u)" -eq 0 ] || user_ns=(--user --map-root-user)
exec unshare "${user_ns[@]}" --mount --net --propagation private "$(readlink -f "$0")" \
    --in-namespace "$@"
