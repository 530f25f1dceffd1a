#!/usr/bin/env bash
# Start-up time to the first shown main window, and memory after start, of the
# built program: median of N runs under the current X display (e.g. xvfb-run).
# Memory is summed over the program and its web engine processes: RSS, and PSS
# (shared pages split between the processes that map them).
# Usage: bench/startup.sh [build-dir] [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
exe="$build/app/morvath-aid"
title='^Morvath辅助登陆器'  # a regular expression
export QTWEBENGINE_DISABLE_SANDBOX=${QTWEBENGINE_DISABLE_SANDBOX:-1}

times=()
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$exe" >/dev/null 2>&1 &
    pid=$!
    until xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do sleep 0.005; done
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000000 )))
    sleep 5  # let the start page load before reading memory
    # The program and all its descendants (the web engine's zygote starts renderers).
    pids=$pid; frontier=$pid
    while [ -n "$frontier" ]; do
        next=""
        for p in $frontier; do next="$next $(pgrep -P "$p" | tr '\n' ' ' || true)"; done
        frontier=$(echo $next); pids="$pids $frontier"
    done
    rss=0; pss=0
    for p in $pids; do
        r=$(awk '/^Rss:/{print $2}' /proc/$p/smaps_rollup 2>/dev/null || echo 0)
        s=$(awk '/^Pss:/{print $2}' /proc/$p/smaps_rollup 2>/dev/null || echo 0)
        rss=$((rss + r)); pss=$((pss + s))
    done
    kill "$pid"; wait "$pid" 2>/dev/null || true
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
echo "start-up to shown window: median ${median} ms over ${runs} runs ($(echo $sorted | tr '\n' ' ')ms)"
echo "memory after start (last run, program + web engine processes): RSS $((rss / 1024)) MiB, PSS $((pss / 1024)) MiB"
