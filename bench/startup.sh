#!/usr/bin/env bash
# Start-up to first frame and peak memory of the real program, medians of N runs.
#   bash bench/startup.sh [BUILD_DIR] [RUNS]      (default build-rel, 7)
# Off-screen for "Menu" and "Sandbox", then headless for both; each run on a
# fresh data folder. Then off-screen again, each run on one data folder that a
# first start has filled (what every start after the first finds).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-rel}"
runs="${2:-7}"
exe="$build/src/parking"
[ -x "$exe" ] || { echo "no program at $exe (build it first)" >&2; exit 2; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
printf 'frames 2\n' > "$tmp/first.txt"

median() { sort -n | awk '{a[NR]=$1} END {if (NR==0) print "-"; else if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }

measure() { # mode scene [warm]
    local mode="$1" scene="$2" warm="${3:-}" ms=() kb=()
    if [ -n "$warm" ]; then # one start first, so the rest find its caches in the data folder
        SDL_VIDEODRIVER=offscreen "$exe" "--$mode" --data-dir "$tmp/data-$mode-$scene-warm" --scene "$scene" \
            --script "$tmp/first.txt" --log "$tmp/log" >/dev/null 2>&1 || true
        rm -f "$tmp/log"
    fi
    for i in $(seq "$runs"); do
        local data="$tmp/data-$mode-$scene-$i"
        [ -n "$warm" ] && data="$tmp/data-$mode-$scene-warm"
        SDL_VIDEODRIVER=offscreen /usr/bin/time -f "maxrss_kb=%M" -o "$tmp/time" \
            "$exe" "--$mode" --data-dir "$data" --scene "$scene" --script "$tmp/first.txt" \
            --log "$tmp/log" >/dev/null 2>&1 || true
        ms+=("$(grep -o 'first frame [0-9.]* ms after the window module started, [0-9.]* ms after program start' "$tmp/log" |
            head -1 | awk '{print $(NF-4)}')")
        kb+=("$(sed -n 's/^maxrss_kb=//p' "$tmp/time")")
        rm -f "$tmp/log"
    done
    local ms_med kb_med range
    ms_med="$(printf '%s\n' "${ms[@]}" | grep . | median)"
    kb_med="$(printf '%s\n' "${kb[@]}" | grep . | median)"
    range="$(printf '%s\n' "${ms[@]}" | grep . | sort -n | sed -n '1p;$p' | paste -sd- -)"
    printf '%-9s %-8s first frame %8s ms (%s)  peak %6.1f MB%s\n' "$mode" "$scene" "$ms_med" "$range" \
        "$(echo "$kb_med / 1024" | bc -l)" "${warm:+  (second start: same data folder)}"
}

for mode in offscreen headless; do
    for scene in Menu Sandbox; do
        measure "$mode" "$scene"
    done
done
# A start after the first finds the linked programs kept under the data folder.
for scene in Menu Sandbox; do
    measure offscreen "$scene" warm
done
