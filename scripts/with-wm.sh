#!/usr/bin/env bash
# Runs a command on a private X server with a real desktop's window manager
# (openbox) and compositing manager (xcompmgr), as on a user's desktop. Each
# server process is stopped by its pid when the command ends, also when it fails
# or is interrupted; the command's exit code is passed on.
#
#   scripts/with-wm.sh ctest --test-dir build -L wm
set -euo pipefail

work=$(mktemp -d /tmp/morvath-wm.XXXXXX)
pids=()
stop() {
    # Only this shell stops them, not a child that was killed before its exec.
    [ "$BASHPID" -eq "$$" ] || return 0
    # The clients before the server they talk to.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT TERM

# Only holders of the cookie may connect; the server listens on its local socket only.
cookie=$(mcookie)
: >"$work/auth"
xauth -q -f "$work/auth" add :0 . "$cookie"
Xvfb -displayfd 3 -auth "$work/auth" -screen 0 1280x1024x24 -nolisten tcp \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
display=:$(head -n 1 "$work/display")
xauth -q -f "$work/auth" add "$display" . "$cookie"
export DISPLAY=$display XAUTHORITY=$work/auth

# The stock configuration, not the user's own, as a private copy: a test may
# rewrite it (e.g. a larger title font) and have openbox read it again with
# `openbox --reconfigure`, then put it back.
cp /etc/xdg/openbox/rc.xml "$work/openbox-rc.xml"
export MORVATH_OPENBOX_RC=$work/openbox-rc.xml
openbox --config-file "$MORVATH_OPENBOX_RC" >"$work/openbox.log" 2>&1 &
pids+=($!)
# openbox is managing once it has announced itself on the root window.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    echo "openbox did not start:" >&2
    cat "$work/openbox.log" >&2
    exit 1
fi

xcompmgr >"$work/xcompmgr.log" 2>&1 &
pids+=($!)
# It names a window of its own once it composites the screen.
for _ in $(seq 100); do
    xwininfo -root -children 2>/dev/null | grep -q '"xcompmgr"' && break
    sleep 0.1
done
if ! xwininfo -root -children 2>/dev/null | grep -q '"xcompmgr"'; then
    echo "xcompmgr did not start:" >&2
    cat "$work/xcompmgr.log" >&2
    exit 1
fi

status=0
"$@" || status=$?
exit "$status"
