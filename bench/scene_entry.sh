#!/usr/bin/env bash
# Entering the garage from the menu, off-screen: the first entry of a run and
# the entries after it, from the load to its first frame drawn, medians of N
# runs. Each run starts on a fresh data folder (no kept programs) and again on
# the folder a first run filled.
#   bash bench/scene_entry.sh [BUILD_DIR] [RUNS] [SCENE]      (default build, 5, Garage)
# EXE=path runs another build of the program; PARKING_ASSETS=folder gives it the
# assets it was built with.
# Columns: wall ms to the first frame drawn; ms of it on the game's thread
# (the rest is waiting for the driver's rasteriser threads, the disk or other
# processes); the frame after it (what every frame of the scene costs).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-5}"
scene="${3:-Garage}"
exe="${EXE:-$build/src/parking}"
[ -x "$exe" ] || { echo "no program at $exe (build it first)" >&2; exit 2; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
{
    echo "frames 3"
    for i in 1 2 3; do
        echo "call @MainMenu MainMenu LoadLevel $scene"
        echo "frames 3"
        echo "call @MainMenu MainMenu LoadLevel Menu"
        echo "frames 3"
    done
} > "$tmp/entries.txt"

median() { sort -n | awk '{a[NR]=$1} END {if (NR==0) print "-"; else if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }

# run DATA: appends "nth wall cpu next" lines for the scene's entries to $tmp/rows
run() {
    local data="$1"
    rm -f "$tmp/log"
    SDL_VIDEODRIVER=offscreen "$exe" --offscreen --data-dir "$data" --scene Menu --script "$tmp/entries.txt" \
        --log "$tmp/log" >/dev/null 2>&1 || true
    grep -E "scene entry: $scene " "$tmp/log" | awk -v s="$scene" '
        /from its load/ { n++; match($0, /\(drawn [0-9.]+/); wall = substr($0, RSTART + 7, RLENGTH - 7)
                          match($0, /, [0-9.]+ ms of it on this thread/); cpu = substr($0, RSTART + 2)
                          sub(/ ms.*/, "", cpu); next }
        /next frame/    { v = $NF; sub(/ms/, "", v); print n, wall, cpu, $(NF-1) }' >> "$tmp/rows"
}

report() { # label
    for nth in first later; do
        local sel='$1 == 1'
        [ "$nth" = later ] && sel='$1 > 1'
        local wall cpu next
        wall="$(awk "$sel {print \$2}" "$tmp/rows" | median)"
        cpu="$(awk "$sel {print \$3}" "$tmp/rows" | median)"
        next="$(awk "$sel {print \$4}" "$tmp/rows" | median)"
        printf '%-28s %-6s entry %7s ms  on the game thread %6s ms  next frame %7s ms\n' "$1" "$nth" "$wall" "$cpu" "$next"
    done
    rm -f "$tmp/rows"
}

echo "$scene from Menu, $runs runs, LP_NUM_THREADS=${LP_NUM_THREADS:-unset}; $(uptime | sed 's/.*load/load/')"
for i in $(seq "$runs"); do run "$tmp/fresh-$i"; done
report "fresh data folder"
run "$tmp/kept" # fills the kept programs
rm -f "$tmp/rows"
for i in $(seq "$runs"); do run "$tmp/kept"; done
report "kept programs"
