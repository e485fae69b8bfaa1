#!/usr/bin/env bash
# Saves liveries in the Garage painter and kills the program with SIGKILL at a
# random moment, again and again; after each kill it checks what is on disk:
#   - the profile passes SQLite's quick_check;
#   - a livery file, when there is one, is a whole PNG (every chunk's CRC, IEND);
#   - once the painter said "Saved Successfully!", the car's choice of the
#     painted livery (0Livery = 99) is in the profile and its file is whole.
#
#   scripts/livery-kill.sh [--exe build/src/parking] [--runs 60] [--jobs 4] [--seed N]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
exe="$root/build/src/parking"
runs=60
jobs=4
seed=$RANDOM
while [ $# -gt 0 ]; do
  case "$1" in
    --exe) exe="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) echo "livery-kill.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
[ -x "$exe" ] || { echo "livery-kill.sh: no program at $exe" >&2; exit 2; }
work="$(mktemp -d "${TMPDIR:-/tmp}/livery-kill.XXXXXX")"
trap 'rm -rf "$work"' EXIT

painter='"Canvas/Livery Panel/Livery Painter" TexturePainter'
{
  echo "load Garage"
  echo "frames 2"
  echo 'activate "Canvas/Livery Panel" true'
  echo "frames 40"
  # Saves back to back, each given time to finish, so kills land before,
  # inside and after the file write and the profile's commit.
  for zone in Hood Left Right Front Back Hood Left Right; do
    echo "call $painter SetBrushDecal 0"
    echo "call $painter BrushZone $zone"
    echo "call $painter ApplyDecals"
    echo "call $painter SaveLivery"
    echo "frames 3000"
  done
} >"$work/save.txt"

# One run unkilled gives the span the kills are spread over.
mkdir -p "$work/calibrate"
t0=$(date +%s%N)
"$exe" --headless --data-dir "$work/calibrate" --script "$work/save.txt" >"$work/calibrate.log" 2>&1 || true
span_ms=$((($(date +%s%N) - t0) / 1000000))
saves=$(grep -c 'Saved Successfully!' "$work/calibrate.log" || true)
echo "livery-kill: an unkilled run takes ${span_ms} ms and says Saved ${saves} times; seed $seed"

one() {
  local i="$1" delay_ms="$2" dir="$work/run$1"
  mkdir -p "$dir"
  "$exe" --headless --data-dir "$dir/data" --script "$work/save.txt" >"$dir/out.log" 2>&1 &
  local pid=$!
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  python3 - "$dir" "$delay_ms" <<'PY'
import os, sqlite3, struct, sys, zlib
d, delay = sys.argv[1], sys.argv[2]
data = os.path.join(d, "data")
said = open(os.path.join(d, "out.log"), "rb").read().count(b"Saved Successfully!")
faults = []

def whole_png(path):
    b = open(path, "rb").read()
    if b[:8] != b"\x89PNG\r\n\x1a\n":
        return "no PNG signature"
    at, idat = 8, b""
    while at + 8 <= len(b):
        n, kind = struct.unpack(">I4s", b[at:at + 8])
        body = b[at + 8:at + 8 + n]
        crc = b[at + 8 + n:at + 12 + n]
        if len(body) != n or len(crc) != 4 or zlib.crc32(kind + body) != struct.unpack(">I", crc)[0]:
            return "chunk %r cut or damaged" % kind
        if kind == b"IDAT":
            idat += body
        if kind == b"IEND":
            zlib.decompress(idat)
            return None
        at += 12 + n
    return "no IEND"

livery = None
db = os.path.join(data, "profile.db")
if os.path.exists(db):
    con = sqlite3.connect("file:%s?mode=ro" % db, uri=True)
    check = con.execute("PRAGMA quick_check").fetchone()[0]
    if check != "ok":
        faults.append("profile quick_check: " + check)
    else:
        row = con.execute("SELECT ival FROM kv WHERE key='0Livery'").fetchone()
        livery = row[0] if row else None
    con.close()
png = os.path.join(data, "Livery", "Livery_0.png")
png_fault = whole_png(png) if os.path.exists(png) else "missing"
if os.path.exists(png) and png_fault:
    faults.append("Livery_0.png: " + png_fault)
if said:
    if livery != 99:
        faults.append("said Saved but 0Livery is %r" % livery)
    if png_fault:
        faults.append("said Saved but Livery_0.png is " + png_fault)
state = "saved %d, 0Livery=%r, file %s" % (said, livery, "whole" if not png_fault else png_fault)
print("%s after %s ms: %s%s" % ("FAULT" if faults else "ok", delay, state, "; " + "; ".join(faults) if faults else ""))
PY
}

export -f one
export work exe
python3 -c 'import random, sys
r = random.Random(int(sys.argv[1]))
for i in range(int(sys.argv[2])): print(i + 1, r.randrange(int(sys.argv[3])))' "$seed" "$runs" "$span_ms" |
  xargs -P "$jobs" -L 1 bash -c 'one "$0" "$1"' | tee "$work/results.txt"
ok=$(grep -c '^ok' "$work/results.txt" || true)
said=$(grep -c '^ok.*saved [1-9]' "$work/results.txt" || true)
echo "livery-kill: $ok of $runs kills left the profile and livery consistent ($said after at least one Saved)"
[ "$ok" = "$runs" ]
