#!/usr/bin/env bash
# Gathers what the package's assets/ holds into OUT: the game's scenes,
# templates, models, textures and sounds from ../assets (no notes or build
# files) and the two DejaVu fonts the desktop build copies from the system
# (PARKING_FONT_DIR overrides their folder). build-apk.sh and check-apk.sh
# both pack exactly this folder.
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
for f in DejaVuSans.ttf DejaVuSans-Bold.ttf; do
  if [ ! -f "$fonts/$f" ]; then
    echo "stage-assets: $fonts/$f is missing (install fonts-dejavu-core or set PARKING_FONT_DIR)" >&2
    exit 1
  fi
  cp "$fonts/$f" "$out/fonts/"
done
