#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang into build/fuzz (FUZZ_BUILD_DIR
# overrides) and runs them on seed corpora made from the shipped files.
#
#   scripts/fuzz.sh                      every harness for 10 minutes each
#   scripts/fuzz.sh --seconds 3600 scene one harness for an hour
#   scripts/fuzz.sh --runs 2000 png      a fixed number of runs (what CTest does)
#   scripts/fuzz.sh --build-only
# Harnesses: scene png jpeg ktx profile script replay level. Crashes land in build/fuzz/crashes/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
fuzz="${FUZZ_BUILD_DIR:-$root/build/fuzz}"
all=(scene png jpeg ktx profile script replay level)
runs=""
seconds=600
build_only=0
names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --build-only) build_only=1; shift ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) names+=("$1"); shift ;;
  esac
done
[ ${#names[@]} -gt 0 ] || names=("${all[@]}")
for n in "${names[@]}"; do
  case " ${all[*]} " in *" $n "*) ;; *) echo "fuzz.sh: no harness '$n' (${all[*]})" >&2; exit 2 ;; esac
done

cxx="$(command -v clang++-14 || command -v clang++ || true)"
cc="$(command -v clang-14 || command -v clang || true)"
if [ -z "$cxx" ] || [ -z "$cc" ]; then
  echo "fuzz.sh: clang is not installed (apt-get install clang)" >&2
  exit 2
fi

# One build at a time: CTest starts the four runs in parallel.
mkdir -p "$fuzz"
exec 9>"$fuzz.lock"
flock 9
# Configured every time: the layer table makes its include links at configure.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
gen=()
if command -v ninja >/dev/null && [ ! -f "$fuzz/Makefile" ]; then gen=(-G Ninja); fi
cmake -S "$root" -B "$fuzz" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_C_COMPILER="$cc" -DPARKING_FUZZ=ON -DPARKING_TESTS=OFF -DPARKING_BENCH=OFF "${launcher[@]}" >/dev/null
targets=()
for n in "${names[@]}"; do targets+=("fuzz_$n"); done
case " ${names[*]} " in *" jpeg "*) targets+=(jpeg_seeds) ;; esac
cmake --build "$fuzz" -j "${FUZZ_JOBS:-5}" --target "${targets[@]}" >"$fuzz/build.log" 2>&1 ||
  { tail -40 "$fuzz/build.log" >&2; exit 2; }

# Seeds from what ships: scenes and templates, small textures, the test
# scripts, and a profile written in the store's own table layout.
seeds="$fuzz/seeds"
if [ ! -d "$seeds" ]; then
  mkdir -p "$seeds"/{scene,png,profile,script}
  for f in "$root"/assets/scenes/*.json "$root"/assets/templates/*.json; do
    [ "$(stat -c %s "$f")" -le 65536 ] || continue
    kind=0; case "$f" in */templates/*) kind=1 ;; esac
    { printf "\\$(printf '%03o' "$kind")"; cat "$f"; } >"$seeds/scene/$(basename "$(dirname "$f")")_$(basename "$f")"
  done
  find "$root/assets/textures" -name '*.png' -size -24k | sort | head -24 | while read -r f; do
    cp "$f" "$seeds/png/$(basename "$f")"
  done
  cp "$root"/tests/scripts/*.txt "$seeds/script/"
  python3 - "$seeds/profile/profile" <<'PY'
import os, sqlite3, struct, sys, tempfile
out = sys.argv[1]
with tempfile.TemporaryDirectory() as tmp:
    path = os.path.join(tmp, "p.db")
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
               " ival INTEGER, fval REAL, sval TEXT) WITHOUT ROWID")
    bits = struct.unpack("<I", struct.pack("<f", 0.75))[0]
    db.executemany("INSERT INTO kv VALUES(?,?,?,?,?)", [
        ("Coins", 0, 1400, None, None), ("MusicVolume", 1, bits, 0.75, None),
        ("PlayerName", 2, None, None, "Ann Lee"), ("LevelID", 0, 4, None, None)])
    db.commit()
    db.close()
    with open(path, "rb") as f:
        data = f.read()
with open(out, "wb") as f:
    f.write(b"\0\0" + data)
PY
fi
# A short replay in the file's own layout (first byte 1: the harness reseals it).
if [ ! -d "$seeds/replay" ]; then
  mkdir -p "$seeds/replay"
  python3 - "$seeds/replay/three_steps" <<'PY'
import struct, sys
def text(s):
    b = s.encode()
    return struct.pack("<I", len(b)) + b
body = b"PRPL" + struct.pack("<I", 1) + text("dev") + text("Day_Scene") + text("") + struct.pack("<ii", 1, 0)
body += struct.pack("<I", 1) + text("CarID") + struct.pack("<i", 0)
body += struct.pack("<IBiff", 7, 1, 0, 0.0, 59.0) + struct.pack("<7f", 1, 0, 2, 0, 0, 0, 1)
body += struct.pack("<I", 3)
for i in range(3):
    body += struct.pack("<ffB", 0.5, -0.25, 1) + struct.pack("<7f", i, 0, 0, 0, 0, 0, 1)
with open(sys.argv[1], "wb") as f:
    f.write(b"\x01" + body + b"\0" * 8)
PY
fi
# An 8x8 ETC2 texture with its four levels, in the layout ktx_pack writes.
if [ ! -d "$seeds/ktx" ]; then
  mkdir -p "$seeds/ktx"
  python3 - "$seeds/ktx/rgb_8x8" <<'PY'
import struct, sys
kv_pair = b"KTXorientation\0S=r,T=u\0"
kv = struct.pack("<I", len(kv_pair)) + kv_pair
kv += b"\0" * (-len(kv) % 4)
head = b"\xabKTX 11\xbb\r\n\x1a\n" + struct.pack("<13I", 0x04030201, 0, 1, 0, 0x9274, 0x1907, 8, 8, 0, 0, 1, 4, len(kv))
body = b""
for blocks in (4, 1, 1, 1):
    body += struct.pack("<I", 8 * blocks) + bytes(range(8 * blocks))
with open(sys.argv[1], "wb") as f:
    f.write(head + kv + body)
PY
fi
if [ ! -d "$seeds/level" ]; then
  mkdir -p "$seeds/level"
  cp "$root"/tests/parking/data/level_*.json "$seeds/level/"
fi
# Written by the tree's own encoder (none ship); also for trees seeded before the harness existed.
if [ ! -d "$seeds/jpeg" ] && [ -x "$fuzz/fuzz/jpeg_seeds" ]; then
  mkdir -p "$seeds/jpeg"
  "$fuzz/fuzz/jpeg_seeds" "$seeds/jpeg"
fi
exec 9>&-

[ "$build_only" = 1 ] && exit 0
status=0
for n in "${names[@]}"; do
  corpus="$fuzz/corpus/$n"
  crashes="$fuzz/crashes/$n"
  mkdir -p "$corpus" "$crashes"
  limit=(-max_total_time="$seconds")
  [ -n "$runs" ] && limit=(-runs="$runs")
  log="$fuzz/$n.log"
  if "$fuzz/fuzz/fuzz_$n" "$corpus" "$seeds/$n" "${limit[@]}" -max_len=65536 -timeout=30 -rss_limit_mb=3072 \
      -artifact_prefix="$crashes/" -print_final_stats=1 >"$log" 2>&1; then
    execs=$(grep -ao 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    rate=$(grep -ao 'exec/s: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo "?")
    secs=$(grep -ao 'Done [0-9]* runs in [0-9]* second' "$log" | grep -o 'in [0-9]*' | grep -o '[0-9]*' || echo "?")
    echo "fuzz $n: $execs runs in ${secs}s, ${rate} exec/s, corpus $(ls "$corpus" | wc -l) files"
  else
    echo "fuzz $n: FAILED (see $log; inputs in $crashes)" >&2
    grep -a -m1 -A25 'ERROR\|runtime error\|deadly signal' "$log" >&2 || tail -30 "$log" >&2
    status=1
  fi
done
exit $status
