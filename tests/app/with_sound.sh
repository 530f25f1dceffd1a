#!/usr/bin/env bash
# Runs a command with a sound server of its own: PulseAudio (the protocol PipeWire
# serves too) whose only output is a null sink named "game", reached through
# PULSE_SERVER. What plays there can be recorded from "game.monitor".
set -euo pipefail
tmp=$(mktemp -d)
server_pid=
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -p "$tmp/pulse"
socket="$tmp/pulse/native"
HOME="$tmp" XDG_RUNTIME_DIR="$tmp" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    --use-pid-file=no --log-target=stderr --log-level=error \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$socket" \
    --load="module-null-sink sink_name=game" &
server_pid=$!
export PULSE_SERVER="unix:$socket"
for _ in $(seq 200); do
    pactl info >/dev/null 2>&1 && break
    kill -0 "$server_pid" 2>/dev/null || { echo "the sound server did not start" >&2; exit 1; }
    sleep 0.05
done
pactl info >/dev/null
"$@"
