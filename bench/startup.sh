#!/usr/bin/env bash
# Start-up time to the first shown main window, to the first answered input (a
# click on 使用帮助 sent as soon as the window shows, answered when the help
# window shows), and memory after start, of the built program: median of N runs
# under the current X display without a window manager (e.g. xvfb-run).
# Memory is summed over the program and its web engine processes: RSS, and PSS
# (shared pages split between the processes that map them).
# Usage: bench/startup.sh [build-dir] [runs]
# An X server that resets when its last client leaves (Xvfb's default) may refuse
# the next run's program while it resets: start it with -noreset, e.g.
#   xvfb-run -a -s "-noreset -screen 0 1280x1024x24" bench/startup.sh build 7
set -euo pipefail
build=${1:-build}
runs=${2:-5}
exe="$build/app/morvath-aid"
title='^Morvath辅助登陆器'  # a regular expression
help_title='^使用帮助$'
help_button='968 17'  # the centre of 使用帮助 in the window, no frame around it
export QTWEBENGINE_DISABLE_SANDBOX=${QTWEBENGINE_DISABLE_SANDBOX:-1}

times=()
answers=()
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$exe" >/dev/null 2>&1 &
    pid=$!
    until window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null); do
        kill -0 "$pid" 2>/dev/null || { echo "the program ended before its window showed" >&2; exit 1; }
        sleep 0.005
    done
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000000 )))
    xdotool mousemove --window "$window" $help_button click 1
    until xdotool search --onlyvisible --name "$help_title" >/dev/null 2>&1; do sleep 0.005; done
    end=$(date +%s%N)
    answers+=($(( (end - start) / 1000000 )))
    help=$(xdotool search --onlyvisible --name "$help_title" | head -n 1)
    xdotool windowfocus --sync "$help" key Escape  # closes it
    while xdotool search --onlyvisible --name "$help_title" >/dev/null 2>&1; do sleep 0.05; done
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
# summary <what> <milliseconds ...>: the median and every run, sorted.
summary() {
    local what=$1
    shift
    local sorted median
    sorted=$(printf '%s\n' "$@" | sort -n)
    median=$(echo "$sorted" | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    echo "$what: median ${median} ms over ${runs} runs ($(echo $sorted | tr '\n' ' ')ms)"
}
summary "start-up to shown window" "${times[@]}"
summary "start-up to the first answered input" "${answers[@]}"
echo "memory after start (last run, program + web engine processes): RSS $((rss / 1024)) MiB, PSS $((pss / 1024)) MiB"
