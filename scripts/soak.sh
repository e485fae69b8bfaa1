#!/usr/bin/env bash
# Drives the Sandbox headless for a number of simulated minutes (default 30)
# and samples the program's resident memory once per simulated minute.
#
#   scripts/soak.sh [--exe build-asan/src/parking] [--minutes 30]
# Prints one line per minute and the first and last sample; exits with the
# program's own code (0 when every expectation held).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
exe="$root/build-asan/src/parking"
minutes=30
while [ $# -gt 0 ]; do
  case "$1" in
    --exe) exe="$2"; shift 2 ;;
    --minutes) minutes="$2"; shift 2 ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) echo "soak.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
work="$(mktemp -d /tmp/parking-soak-XXXXXX)"
trap 'rm -rf "$work"' EXIT
script="$work/soak.txt"
{
  echo "load Sandbox"
  echo "frames 10"
  echo "print store int SoakMinute"
  for ((m = 1; m <= minutes; m++)); do
    # Twice a minute: circles both ways, a hand-brake slide (skid marks),
    # reversing and a stop, then back to the lot so the car stays on the ground.
    for half in 1 2; do
      echo "drive 0.5 1 false"
      echo "wait 10"
      # The car still answers its controls: a body stuck for good would fail here.
      echo "expect field Car VehicleController2017 currentSpeed > 5"
      echo "drive 0.8 -1 true"
      echo "wait 6"
      echo "drive -0.6 0.3 false"
      echo "wait 8"
      echo "drive 0 0 true"
      echo "wait 6"
      echo "teleport Car Lot"
      echo "set Car Rigidbody velocity 0,0,0"
    done
    echo "store set int SoakMinute $m"
    echo "print store int SoakMinute"
  done
  echo "drive off"
  echo "expect store int SoakMinute == $minutes"
} >"$script"

rss() { awk '/^VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null || echo "?"; }
start=$(date +%s)
# Line-buffered, so each marker arrives while the program is at that minute.
coproc GAME { exec stdbuf -oL "$exe" --headless --data-dir "$work/data" --seed 1 --script "$script" 2>"$work/stderr"; }
pid=$GAME_PID
exec 3<&"${GAME[0]}"
first="" last=""
while IFS= read -r line <&3; do
  case "$line" in
    *": "[0-9]*)
      m="${line##*: }"
      kb=$(rss "$pid")
      [ -z "$first" ] && first=$kb
      last=$kb
      echo "minute $m: RSS ${kb} kB ($(($(date +%s) - start)) s wall)"
      ;;
    *) echo "$line" ;;
  esac
done
wait "$pid" && code=0 || code=$?
grep -v '^\[info\]' "$work/stderr" | tail -20 >&2 || true
echo "soak: $minutes simulated minutes in $(($(date +%s) - start)) s; RSS at start ${first} kB, at end ${last} kB; exit $code"
exit $code
