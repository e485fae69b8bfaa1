#!/usr/bin/env bash
# Gathers what the package's assets/ holds into OUT: the game's scenes,
# templates, models, textures and sounds from ../assets (no notes or build
# files) and the two DejaVu fonts the desktop build copies from the system
# (PARKING_FONT_DIR overrides their folder), and an ETC2 KTX beside each
# texture that 3D materials draw, made by ktx_pack (KTX_PACK names a built
# one; otherwise it is compiled here with the host's g++ and libpng). Where
# nothing reads a texture's pixels on the CPU, the KTX replaces its PNG.
# build-apk.sh and check-apk.sh both pack exactly this folder.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
src="$here/../assets"
out="${1:?usage: stage-assets.sh OUT}"
fonts="${PARKING_FONT_DIR:-/usr/share/fonts/truetype/dejavu}"
kinds='glb json ogg png wav'

rm -rf "$out"
mkdir -p "$out/fonts"
(
  cd "$src"
  find . -mindepth 2 -type f | sort | while read -r f; do
    ext="${f##*.}"
    case " $kinds " in
      *" $ext "*) mkdir -p "$out/$(dirname "$f")" && cp "$f" "$out/$f" ;;
      *) echo "stage-assets: left out $f (not a game asset kind)" >&2 ;;
    esac
  done
)
# Kept in step with PARKING_KTX_FOLDERS in assets/CMakeLists.txt.
ktx_folders='textures/ground textures/places textures/liveries textures/decals textures/windscreen textures/plates
  textures/sprites'
# Only materials draw these; the others are also read as pixels (painter,
# pickers, track pictures) and keep their PNG.
ktx_only='textures/ground'
pack="${KTX_PACK:-}"
if [ -z "$pack" ]; then
  root="$here/.."
  tool_dir="$(mktemp -d "${TMPDIR:-/tmp}/ktx-pack.XXXXXX")"
  trap 'rm -rf "$tool_dir"' EXIT
  pack="$tool_dir/ktx_pack"
  g++ -std=c++20 -O2 -pthread -I "$root/src" -I "$root/tools/ktx" -o "$pack" \
    "$root/tools/ktx/ktx_pack.cpp" "$root/tools/ktx/Etc2Encoder.cpp" \
    "$root"/src/platform/image/{Image,PngCodec,Mipmap,KtxFile}.cpp \
    "$root/src/platform/files/Files.cpp" "$root/src/platform/log/Log.cpp" $(pkg-config --cflags --libs libpng) ||
    { echo "stage-assets: cannot build ktx_pack (needs g++ and libpng-dev)" >&2; exit 1; }
fi
# shellcheck disable=SC2086
"$pack" "$src" "$out" $ktx_folders >&2
for folder in $ktx_only; do
  for k in "$out/$folder"/*.ktx; do
    rm -f "${k%.ktx}.png"
  done
done

for f in DejaVuSans.ttf DejaVuSans-Bold.ttf; do
  if [ ! -f "$fonts/$f" ]; then
    echo "stage-assets: $fonts/$f is missing (install fonts-dejavu-core or set PARKING_FONT_DIR)" >&2
    exit 1
  fi
  cp "$fonts/$f" "$out/fonts/"
done
