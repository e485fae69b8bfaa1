#!/usr/bin/env bash
# The same N-car drive in our engine (bench_game's Cars cases) and in the
# peer engine's headless package, printed side by side. Skips the peer
# column cleanly when godot3-server is not installed.
#   bash bench/peer/run.sh [BUILD_DIR] [CARS...]     (default build-rel, 1 5 20)
# Both engines run on one CPU (PEER_CPU, default the last; PEER_CPU=none lets
# them float): on a VM whose CPUs differ in speed, a ratio means something only
# when both sides ran on the same one. They take turns over PEER_ROUNDS rounds.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build-rel}"
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1 5 20)
bench="$build/bench/bench_game"
[ -x "$bench" ] || { echo "no bench_game at $bench (build the bench target first)" >&2; exit 2; }

peer=""
if command -v godot3-server >/dev/null 2>&1; then
    peer="$(command -v godot3-server)"
else
    echo "godot3-server is not installed (apt-get install godot3-server): our figures only" >&2
fi
pin=()
cpu="${PEER_CPU:-$(($(nproc) - 1))}"
if [ "$cpu" != none ] && command -v taskset >/dev/null 2>&1; then
    pin=(taskset -c "$cpu")
fi
project="$(mktemp -d)"
trap 'rm -rf "$project"' EXIT
touch "$project/project.godot"

ours() { # cars mode -> median frame in microseconds
    local name="Straight"
    [ "$2" = circling ] && name="Circling"
    "${pin[@]}" "$bench" --benchmark_filter="^BM_Cars_${name}/$1/" --benchmark_repetitions=5 \
        --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
        awk -F, '/_median"/ {print $3; exit}'
}
theirs() { # cars mode -> the peer's median frame in microseconds
    [ -n "$peer" ] || { echo "-"; return; }
    "${pin[@]}" timeout 300 "$peer" --path "$project" --fixed-fps 50 -s "$here/drive.gd" -- "$1" "$2" 2>/dev/null |
        sed -n 's/.*frame_us=\([0-9]*\).*/\1/p'
}
median() { sort -g | awk '{v[NR] = $1} END {if (NR == 0) print "-"; else print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }

# The host's speed drifts over seconds, so the two engines are measured in
# rounds, back to back, and each ratio is the median of the rounds' ratios.
rounds="${PEER_ROUNDS:-5}"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (a == "" || b == "" || b == "-" || b + 0 == 0) print "-"; else printf "%.3f", a / b}'; }
declare -A ours_all theirs_all ratios slip
for _ in $(seq "$rounds"); do
    for n in "${counts[@]}"; do
        for mode in straight circling; do
            a="$(ours "$n" "$mode")"
            b="$(theirs "$n" "$mode")"
            ours_all[$n,$mode]+="$a "
            theirs_all[$n,$mode]+="$b "
            r="$(ratio "$a" "$b")"
            [ "$r" = "-" ] || ratios[$n,$mode]+="$r "
            [ "$mode" = straight ] && straight_now="$a"
            [ "$mode" = circling ] && slip[$n]+="$(ratio "$a" "$straight_now") "
        done
    done
done
list() { tr ' ' '\n' | grep -v '^$' || true; }
printf '%-6s %-9s %14s %14s %8s %18s\n' cars drive "ours (us)" "peer (us)" ratio "ratio range"
for n in "${counts[@]}"; do
    for mode in straight circling; do
        a="$(printf '%s' "${ours_all[$n,$mode]}" | list | median)"
        b="-" r="-" range="-"
        if [ -n "${ratios[$n,$mode]:-}" ]; then
            b="$(printf '%s' "${theirs_all[$n,$mode]}" | list | median)"
            r="$(printf '%.2f' "$(printf '%s' "${ratios[$n,$mode]}" | list | median)")"
            range="$(printf '%s' "${ratios[$n,$mode]}" | list | sort -g | sed -n '1p;$p' | paste -sd' ')"
        fi
        printf '%-6s %-9s %14.1f %14s %8s %18s\n' "$n" "$mode" "$a" "$b" "$r" "$range"
    done
done
# Ours alone: circling over straight, taken in the same rounds.
for n in "${counts[@]}"; do
    v="$(printf '%s' "${slip[$n]}" | list)"
    printf '%-6s %-24s %8.2f %18s\n' "$n" "ours circling/straight" "$(printf '%s\n' "$v" | median)" \
        "$(printf '%s\n' "$v" | sort -g | sed -n '1p;$p' | paste -sd' ')"
done
