#!/usr/bin/env bash
# Unpacks the sources of the native dependencies named in deps/versions.txt
# into deps/src/NAME-VERSION (PARKING_DEPS_SRC overrides the folder,
# PARKING_DEPS_VERSIONS the list). Each
# comes from its upstream archive when that can be reached, else from the
# Debian source package of the same release (apt-get source, through a
# private apt state so the machine's own apt setup is left as it is).
# DEST/.source records where each came from, with the sha256 of what was
# downloaded. A Debian copy that lacks a piece the build needs (SDL's Java
# side, which Debian's package leaves out) is fetched again from upstream on
# the next run that reaches it; until then the script names what is missing,
# and with --android (the Android build) that is an error.
set -euo pipefail
android=""
[ "${1:-}" = "--android" ] && android=1
root="$(cd "$(dirname "$0")/.." && pwd)"
src="${PARKING_DEPS_SRC:-$root/deps/src}"
mkdir -p "$src/downloads"

apt_dir="$src/apt"
apt_ready=""
# deb-src lines for the given suite, on the archive the machine already uses.
apt_setup() {
  local suite="$1"
  [ "$apt_ready" = "$suite" ] && return 0
  local uri keyring list="$apt_dir/$suite.list"
  uri=$(grep -rhoE '^(URIs:|deb) +(\[[^]]*\] +)?[a-z]+://[^ ]+' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null |
        awk '{print $NF}' | grep -E '/debian/?$' | head -n1)
  if [ -z "$uri" ]; then
    echo "fetch-deps: no Debian archive in the apt sources" >&2
    return 1
  fi
  keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  mkdir -p "$apt_dir/lists/partial"
  if [ -f "$keyring" ]; then
    echo "deb-src [signed-by=$keyring] $uri $suite main" >"$list"
  else
    echo "deb-src $uri $suite main" >"$list"
  fi
  APT_OPTS=(-o "Dir::Etc::sourcelist=$list" -o "Dir::Etc::sourceparts=-" -o "Dir::State::Lists=$apt_dir/lists"
            -o "APT::Sandbox::User=root")
  apt-get "${APT_OPTS[@]}" update >/dev/null
  apt_ready="$suite"
}

need_tool() { # command package
  command -v "$1" >/dev/null && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "fetch-deps: $1 is missing; run: sudo apt-get install -y $2" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$2" >/dev/null
}

from_upstream() { # name version url sha dest
  local name="$1" version="$2" url="$3" sha="$4" dest="$5"
  [ "$url" = "-" ] && return 1
  command -v curl >/dev/null || return 1
  local file="$src/downloads/${url##*/}"
  if [ ! -s "$file" ]; then
    curl -fsSL --connect-timeout 15 --max-time 600 -o "$file.part" "$url" 2>/dev/null || { rm -f "$file.part"; return 1; }
    mv "$file.part" "$file"
  fi
  local got
  got=$(sha256sum "$file" | cut -d' ' -f1)
  if [ "$sha" != "-" ] && [ "$got" != "$sha" ]; then
    echo "fetch-deps: $name: $file has sha256 $got, expected $sha; not used" >&2
    rm -f "$file"
    return 1
  fi
  [ "$sha" = "-" ] && echo "fetch-deps: $name: sha256 $got (not pinned yet)"
  origin="upstream $url sha256 $got"
  local tmp="$dest.tmp"
  rm -rf "$tmp" && mkdir -p "$tmp"
  case "$file" in
    *.zip) need_tool unzip unzip; unzip -q "$file" -d "$tmp" ;;
    *) tar -xf "$file" -C "$tmp" ;;
  esac
  # Archives hold one top folder.
  local top
  top=$(find "$tmp" -mindepth 1 -maxdepth 1)
  [ "$(echo "$top" | wc -l)" -eq 1 ] && [ -d "$top" ] || top="$tmp"
  mv "$top" "$dest"
  rm -rf "$tmp"
  echo "fetch-deps: $name $version from upstream"
}

from_debian() { # name version package debversion suite dest
  local name="$1" version="$2" package="$3" debversion="$4" suite="$5" dest="$6"
  need_tool dpkg-source dpkg-dev
  apt_setup "$suite"
  local work="$src/debian/$package"
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && apt-get "${APT_OPTS[@]}" source "$package=$debversion" >"$work.log" 2>&1) || {
    echo "fetch-deps: $name: apt-get source $package=$debversion failed; see $work.log" >&2
    return 1
  }
  local top f
  # apt checked each file against the archive's signed index; keep their hashes.
  origin="debian $package=$debversion ($suite)"
  for f in "$work"/*; do
    [ -f "$f" ] && origin+=" ${f##*/} sha256 $(sha256sum "$f" | cut -d' ' -f1)"
  done
  top=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n1)
  mv "$top" "$dest"
  rm -rf "$work"
  echo "fetch-deps: $name $version from Debian's $package $debversion"
}

# SQLite is built from its one-file amalgamation; a full source tree makes it.
sqlite_amalgamation() {
  local dir="$1"
  [ -f "$dir/sqlite3.c" ] && return 0
  need_tool tclsh tcl
  local b="$dir/.amalgamation"
  mkdir -p "$b"
  (cd "$b" && "$dir/configure" --disable-tcl >/dev/null && make sqlite3.c >/dev/null)
  cp "$b/sqlite3.c" "$b/sqlite3.h" "$b/sqlite3ext.h" "$dir/"
  rm -rf "$b"
}

# Pieces of a source tree that some build needs and a Debian copy may lack.
needed_pieces() { # name
  case "$1" in
    sdl2) echo "android-project/app/src/main/java/org/libsdl/app/SDLActivity.java" ;;
  esac
}
missing_pieces() { # name dest
  local p out=""
  for p in $(needed_pieces "$1"); do
    [ -e "$2/$p" ] || out+=" $p"
  done
  echo "${out# }"
}

status=0
while read -r name version url sha package debversion suite; do
  case "$name" in '' | '#'*) continue ;; esac
  dest="$src/$name-$version"
  if [ -f "$dest/.fetched" ]; then
    lacking=$(missing_pieces "$name" "$dest")
    [ -z "$lacking" ] && continue
    # A Debian copy without a needed piece: upstream's archive has it.
    fresh="$dest.upstream"
    rm -rf "$fresh"
    origin=""
    if from_upstream "$name" "$version" "$url" "$sha" "$fresh"; then
      rm -rf "$dest" && mv "$fresh" "$dest"
      echo "$origin" >"$dest/.source"
      touch "$dest/.fetched"
      continue
    fi
    rm -rf "$fresh"
    echo "fetch-deps: $name $version ($(cut -d' ' -f1-3 "$dest/.source" 2>/dev/null || echo "origin not recorded")) lacks: $lacking;" \
         "its upstream archive ($url) could not be fetched" >&2
    [ -n "$android" ] && status=1
    continue
  fi
  rm -rf "$dest"
  origin=""
  if from_upstream "$name" "$version" "$url" "$sha" "$dest" ||
     from_debian "$name" "$version" "$package" "$debversion" "$suite" "$dest"; then
    [ "$name" = sqlite ] && sqlite_amalgamation "$dest"
    echo "$origin" >"$dest/.source"
    touch "$dest/.fetched"
    lacking=$(missing_pieces "$name" "$dest")
    if [ -n "$lacking" ]; then
      echo "fetch-deps: $name $version from Debian lacks: $lacking; it comes only in the upstream archive ($url)," \
           "fetched again on a run that reaches it" >&2
      [ -n "$android" ] && status=1
    fi
  else
    echo "fetch-deps: no source for $name $version" >&2
    status=1
  fi
done <"${PARKING_DEPS_VERSIONS:-$root/deps/versions.txt}"
exit $status
