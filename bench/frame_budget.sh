#!/usr/bin/env bash
# The frame budget of the fullest level of each place, off-screen: the worst
# draw calls and triangles a frame over the drive (chase, then top camera,
# shadow pass included) and the process's peak memory.
#   bash bench/frame_budget.sh [BUILD_DIR] [OUT_DIR] [PLACE ...]
#   (default build, /tmp/frame_budget, every place: day_lot harbour airfield quarry)
# Screenshots (frame_PLACE_{chase_start,chase,top}.png) land in OUT_DIR.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
out="${2:-/tmp/frame_budget}"
shift $(($# < 2 ? $# : 2))
places=("$@")
[ ${#places[@]} -gt 0 ] || places=(day_lot harbour airfield quarry)
build="$(cd "$build" && pwd)"
exe="$build/src/parking"
[ -x "$exe" ] || { echo "no program at $exe (build it first)" >&2; exit 2; }
mkdir -p "$out"
uptime
printf '%-9s %6s %10s %8s %12s %12s\n' place draws triangles peak_MB textures_MB buffers_MB
for place in "${places[@]}"; do
    rm -rf "$out/data-$place"
    (cd "$out" && SDL_VIDEODRIVER=offscreen LP_NUM_THREADS="${LP_NUM_THREADS:-2}" \
        /usr/bin/time -f "maxrss_kb=%M" -o "$out/time-$place" \
        "$exe" --offscreen --data-dir "$out/data-$place" --script "$root/bench/scripts/fullest_$place.txt" \
        >"$out/log-$place" 2>&1) || { echo "$place: the script failed, see $out/log-$place" >&2; continue; }
    awk -v place="$place" -v kb="$(sed -n 's/^maxrss_kb=//p' "$out/time-$place")" '
        /draws [0-9]+ triangles [0-9]+/ {
            for (i = 1; i < NF; ++i) {
                if ($i == "draws" && $(i+1) > d) d = $(i+1)
                if ($i == "triangles" && $(i+1) > t) t = $(i+1)
                if ($i == "textures_bytes" && $(i+1) > tb) tb = $(i+1)
                if ($i == "buffers_bytes" && $(i+1) > bb) bb = $(i+1)
            }
        }
        END { printf "%-9s %6d %10d %8.0f %12.1f %12.1f\n", place, d, t, kb / 1024, tb / 1048576, bb / 1048576 }' \
        "$out/log-$place"
done
