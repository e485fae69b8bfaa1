#!/usr/bin/env bash
# Cross-builds the game and its tests for 64-bit Arm Linux into build-arm64/
# and runs them under qemu-user. Tests labelled "gl" stay native-only (the
# software rasteriser's generated code crashes under the emulator), and so do
# the house checks, which read the source tree, and the "long" content proofs
# (every level with every car), which would take the emulator far too long.
# BUILD_DIR overrides the folder; extra arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-arm64}"
jobs="${JOBS:-$(nproc)}"

packages=(
  g++-aarch64-linux-gnu qemu-user-static
  libsdl2-dev:arm64 libgles-dev:arm64 libegl-dev:arm64
  libbullet-dev:arm64 libopenal-dev:arm64 libsqlite3-dev:arm64 libpng-dev:arm64 libjpeg62-turbo-dev:arm64
  libfreetype-dev:arm64 libvorbis-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "test-arm64: missing packages; run:"
    echo "  sudo dpkg --add-architecture arm64 && sudo apt-get update"
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}"
    exit 1
  fi
  echo "test-arm64: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    dpkg --add-architecture arm64
  fi
  apt-get update >/dev/null
  apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null
fi
# The build also runs native tools (cmake, ninja, the asset generators).
bash "$root/scripts/setup.sh"

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
gen=()
if command -v ninja >/dev/null && [ ! -f "$build/Makefile" ]; then gen=(-G Ninja); fi

start=$(date +%s)
cmake -S "$root" -B "$build" "${gen[@]}" "${launcher[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" -DPARKING_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"
built=$(date +%s)
echo "test-arm64: build took $((built - start)) s"

cd "$build"
status=0
ctest --output-on-failure -j "$jobs" -LE 'gl|long' -E '^house\.' "$@" || status=$?
echo "test-arm64: tests took $(($(date +%s) - built)) s"
exit $status
