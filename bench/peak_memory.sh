#!/usr/bin/env bash
# Peak memory of the real program on a 6000 x 4000 JPEG photograph, under a
# virtual X server with a window manager, driven by keys as a user drives it.
# Prints VmHWM (the process's peak resident memory, from /proc) in copies of
# the picture the document keeps: 6000 x 4000 pixels of 3 bytes (24-bit).
#
#   after opening;
#   after zooming in to 2x, and on to 8x (放大 adds 1 to the zoom);
#   after one picture operation (顺时针转90度, through the 特效 menu).
#
# The program's own start (no picture: a blank 100 x 100 one) is measured in a
# first run and printed too, as are the figures less that start.
#
# Usage: bench/peak_memory.sh [program] [display number]
#   program         default: build/src/torvane beside this folder
#   display number  default: 99
# Installs nothing: it says what it needs when something is missing.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
program="$(realpath -m "${1:-$root/build/src/torvane}")"
display=":${2:-99}"
width=6000
height=4000
copy=$((width * height * 3))

missing=()
for tool in Xvfb openbox xdotool convert bc; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if ((${#missing[@]})); then
    echo "peak_memory.sh needs: ${missing[*]}" >&2
    echo "(Debian packages: xvfb openbox xdotool imagemagick bc)" >&2
    exit 1
fi
if [[ ! -x "$program" ]]; then
    echo "No program at $program: build it first (scripts/build.sh)." >&2
    exit 1
fi

work="$(mktemp -d)"
started=()
finish() {
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap finish EXIT

# A photograph's worth of detail: plasma with grain, stretched to full size.
convert -size 1500x1000 plasma:fractal -resize "${width}x${height}!" -attenuate 0.4 \
    +noise Gaussian -quality 92 "$work/photo.jpg"

Xvfb "$display" -screen 0 1920x1080x24 >/dev/null 2>&1 &
started+=($!)
sleep 1
DISPLAY="$display" openbox >/dev/null 2>&1 &
started+=($!)
sleep 1

# Waits until the program has used no processor time for a second: the last
# command and its repaint are done.
wait_idle() {
    local before after
    before=$(awk '{print $14 + $15}' "/proc/$1/stat")
    while sleep 1; do
        after=$(awk '{print $14 + $15}' "/proc/$1/stat")
        [[ "$after" == "$before" ]] && return
        before=$after
    done
}

peak_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status"; }

# Starts the program in the scratch folder (it keeps Kelvarn.ini there) and
# waits until its window carries the title.
start() {
    (cd "$work" && DISPLAY="$display" exec "$program" "$@" >/dev/null 2>&1) &
    pid=$!
    started+=("$pid")
    for _ in $(seq 120); do
        window=$(DISPLAY="$display" xdotool search --name "$title" 2>/dev/null | head -1 || true)
        [[ -n "$window" ]] && break
        sleep 1
    done
    if [[ -z "$window" ]]; then
        echo "The program showed no window titled \"$title\"." >&2
        exit 1
    fi
    wait_idle "$pid"
    DISPLAY="$display" xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
}

keys() {
    DISPLAY="$display" xdotool key --window "$window" "$@"
    wait_idle "$pid"
}

title="^Torvane$"
start
base=$(peak_kb "$pid")
kill "$pid"

title="photo.jpg - Torvane"
start "$work/photo.jpg"
opened=$(peak_kb "$pid")
keys ctrl+equal
zoom2=$(peak_kb "$pid")
for _ in 3 4 5 6 7 8; do
    keys ctrl+equal
done
zoom8=$(peak_kb "$pid")
keys alt+t Right Return
operation=$(peak_kb "$pid")

copies() { echo "scale=2; $1 * 1024 / $copy" | bc; }
echo "Peak memory (VmHWM) in copies of the ${width} x ${height} 24-bit picture ($copy bytes)"
printf '  %-32s %8s %12s\n' "" "copies" "less start"
report() { printf '  %-32s %8s %12s\n' "$1" "$(copies "$2")" "$(copies $(($2 - base)))"; }
report "start, no picture" "$base"
report "after opening" "$opened"
report "after zooming to 2x" "$zoom2"
report "after zooming on to 8x" "$zoom8"
report "after one operation (rotate)" "$operation"
