#!/usr/bin/env bash
# What can be proven of the Android package without the SDK or the NDK:
#  1. every __ANDROID__ branch of the game compiles (syntax and types, against
#     SDL's headers and Debian's copies of the NDK's headers, at the package's
#     minimum API level);
#  2. the manifest, resources and staged assets pack with aapt against the
#     platform's framework resources, align and sign with a throwaway key, and
#     the result says what a phone store reads: arm64-v8a, GLES 3, landscape,
#     minSdk 24, target 34, a theme and an icon, and only game assets inside;
#  3. the launcher icon is what make-icon.py draws, the Gradle wrapper pins a
#     Gradle that the Android plugin accepts, and libmain's export map leaves
#     only the Java entry points visible.
# Installs the Debian packages it needs (as root; otherwise prints the line).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/check-apk.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "check-apk: FAIL: $*" >&2; exit 1; }
ok() { echo "check-apk: ok: $*"; }

packages=(g++ python3 unzip libsdl2-dev libbullet-dev libopenal-dev libsqlite3-dev libpng-dev libfreetype-dev
          libvorbis-dev nlohmann-json3-dev libtinygltf-dev libgles-dev libegl-dev fonts-dejavu-core
          aapt android-framework-res zipalign apksigner default-jre-headless lld binutils
          android-liblog-dev android-platform-frameworks-native-headers android-libnativehelper-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "check-apk: missing packages; run: sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "check-apk: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null || {
    apt-get update >/dev/null
    apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null
  }
fi

gradle_file="$here/app/build.gradle"
setting() { sed -nE "s/^ *$1 +'?([^' ]+)'?.*/\1/p" "$gradle_file" | head -n1; }
app_id=$(setting applicationId)
min_sdk=$(setting minSdk)
target_sdk=$(setting targetSdk)
version_code=$(setting versionCode)
version_name=$(setting versionName)
[ "$min_sdk" = 24 ] && [ "$target_sdk" = 34 ] || fail "build.gradle has minSdk '$min_sdk', targetSdk '$target_sdk'"
grep -Eq "abiFilters +'arm64-v8a' *(}|$)" "$gradle_file" || fail "build.gradle does not build arm64-v8a alone"

# 1. The Android branches, compiled for syntax and types with the NDK's API level.
sources=$(cd "$root" && find src -name '*.cpp' | sort)
flags=(-fsyntax-only -std=c++20 -Wall -Wextra -Werror=return-type -D__ANDROID__ "-D__ANDROID_API__=$min_sdk"
       -I "$root/src" -isystem /usr/include/SDL2 -isystem /usr/include/bullet -isystem /usr/include/freetype2
       -isystem /usr/include/android -isystem /usr/include/android/nativehelper)
# Bionic's <sys/cdefs.h> annotates the NDK's headers with symbol renames for
# 64-bit file offsets; glibc has no such macro, and with 64-bit Arm the
# rename is a no-op anyway.
cat >"$work/bionic_annotations.h" <<'CPP'
#ifndef __RENAME_IF_FILE_OFFSET64
#define __RENAME_IF_FILE_OFFSET64(func)
#endif
CPP
flags+=(-include "$work/bionic_annotations.h")
# The build id header is written by the build; make one the same way.
mkdir -p "$work/generated"
cmake -DSOURCE_DIR="$root" -DOUTPUT="$work/generated/BuildIdValue.h" -P "$root/cmake/BuildId.cmake"
flags+=(-I "$work/generated")
cat >"$work/android_policy.cpp" <<'CPP'
#include "app/App.h"
static_assert(app::kPlatform == app::Platform::Android, "the Android build takes the phone's policy");
CPP
jobs=$(( $(nproc) > 6 ? 6 : $(nproc) ))
(cd "$root" && printf '%s\n' $sources "$work/android_policy.cpp") |
  (cd "$root" && xargs -P "$jobs" -I{} sh -c 'g++ "$@" {} 2>"$0/$(echo {} | tr / _).err" || echo {}' "$work" "${flags[@]}") \
  >"$work/failed.txt"
if [ -s "$work/failed.txt" ]; then
  while read -r f; do echo "--- $f"; cat "$work/$(echo "$f" | tr / _).err"; done <"$work/failed.txt" >&2
  fail "$(wc -l <"$work/failed.txt") source file(s) do not compile with __ANDROID__"
fi
branches=$(cd "$root" && { grep -l '__ANDROID__' $sources || true; } | wc -l)
ok "$(echo "$sources" | wc -l) sources compile with __ANDROID__ at API $min_sdk ($branches with Android branches)"

# 3a. The icon is the generator's.
python3 "$here/make-icon.py" "$work/icons"
for f in "$work"/icons/*/ic_launcher.png; do
  rel="${f#"$work"/icons/}"
  cmp -s "$f" "$here/app/src/main/res/$rel" || fail "res/$rel differs from make-icon.py's drawing"
done
ok "launcher icons match make-icon.py"

# 2. Package, align, sign, read back.
framework=/usr/share/android-framework-res/framework-res.apk
bash "$here/stage-assets.sh" "$work/assets" 2>"$work/stage.log" || { cat "$work/stage.log" >&2; fail "staging"; }
# Gradle's manifest merger adds the package and the SDK levels from build.gradle.
sed -e "s|<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\">|<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\" package=\"$app_id\" android:versionCode=\"$version_code\" android:versionName=\"$version_name\">\n    <uses-sdk android:minSdkVersion=\"$min_sdk\" android:targetSdkVersion=\"$target_sdk\" />|" \
  "$here/app/src/main/AndroidManifest.xml" >"$work/AndroidManifest.xml"
grep -q "package=\"$app_id\"" "$work/AndroidManifest.xml" || fail "could not add the package to the manifest"
aapt package -f -M "$work/AndroidManifest.xml" -S "$here/app/src/main/res" -A "$work/assets" -I "$framework" \
  -F "$work/unaligned.apk" >"$work/aapt.log" 2>&1 || { cat "$work/aapt.log" >&2; fail "aapt package"; }
zipalign -f -p 4 "$work/unaligned.apk" "$work/aligned.apk"
zipalign -c 4 "$work/aligned.apk" || fail "zipalign -c"
keytool -genkeypair -keystore "$work/throwaway.jks" -storepass throwaway -keypass throwaway -alias check \
  -keyalg RSA -keysize 2048 -validity 2 -dname "CN=check-apk" >/dev/null 2>&1 || fail "keytool"
apksigner sign --ks "$work/throwaway.jks" --ks-pass pass:throwaway --key-pass pass:throwaway \
  --min-sdk-version "$min_sdk" --out "$work/app.apk" "$work/aligned.apk" || fail "apksigner sign"
apksigner verify --min-sdk-version "$min_sdk" "$work/app.apk" || fail "apksigner verify"
ok "packed, aligned and signed ($(stat -c %s "$work/app.apk") bytes)"

aapt dump badging "$work/app.apk" >"$work/badging.txt" 2>&1 || { cat "$work/badging.txt" >&2; fail "badging"; }
aapt dump xmltree "$work/app.apk" AndroidManifest.xml >"$work/manifest.txt"
expect() { # file pattern what
  grep -Eq "$2" "$1" || { cat "$1" >&2; fail "$3 (no line matching: $2)"; }
}
expect "$work/badging.txt" "^package: name='$app_id'" "package name"
expect "$work/badging.txt" "^sdkVersion:'$min_sdk'" "minSdk"
expect "$work/badging.txt" "^targetSdkVersion:'$target_sdk'" "targetSdk"
expect "$work/badging.txt" "^ *uses-gl-es: ?'0x30000'" "GLES 3"
expect "$work/badging.txt" "uses-implied-feature: name='android.hardware.screen.landscape'" "landscape"
expect "$work/badging.txt" "^application: label='Parking' icon='res/mipmap-[a-z]+(-v4)?/ic_launcher.png'" "icon"
expect "$work/badging.txt" "^launchable-activity: name='$app_id.ParkingActivity'" "launcher activity"
if grep -q "uses-permission" "$work/badging.txt"; then
  grep "uses-permission" "$work/badging.txt" >&2
  fail "the package asks for permissions; the app's own storage folder needs none"
fi
expect "$work/manifest.txt" "A: android:theme\(0x01010000\)=@0x[0-9a-f]+" "theme"
# sensorLandscape (6), not an orientation SDL's Java side may override.
expect "$work/manifest.txt" "A: android:screenOrientation\(0x0101001e\)=\(type 0x10\)0x6" "sensorLandscape"
for c in orientation screenSize screenLayout smallestScreenSize density navigation locale layoutDirection \
         keyboard keyboardHidden uiMode; do
  grep -Eq "android:configChanges=\"[^\"]*\b$c\b" "$here/app/src/main/AndroidManifest.xml" ||
    fail "configChanges lacks $c"
done
ok "badging: $app_id, minSdk $min_sdk, target $target_sdk, GLES 3, landscape, theme, icon, no permissions"

# Only game assets: every packed asset is a staged one, and every staged one is packed.
unzip -Z1 "$work/app.apk" | grep '^assets/' | sed 's|^assets/||' | sort >"$work/packed.txt"
(cd "$work/assets" && find . -type f | sed 's|^\./||' | sort) >"$work/staged.txt"
diff "$work/staged.txt" "$work/packed.txt" >&2 || fail "packed assets differ from the staged ones"
if grep -Ev '\.(glb|json|ktx|ogg|png|wav|ttf)$' "$work/packed.txt" >&2; then fail "non-game files among the assets"; fi
# The ABI line appears only once a libmain.so is inside, which needs the NDK:
# the build asks for arm64-v8a alone (checked above in build.gradle).
ktx_count=$(grep -c '\.ktx$' "$work/packed.txt" || true)
[ "$ktx_count" -gt 0 ] || fail "no ETC2 (.ktx) textures packed"
if grep -E '^textures/ground/.*\.png$' "$work/packed.txt" >&2; then fail "ground PNGs packed beside their KTX"; fi
ok "$(wc -l <"$work/packed.txt") game assets packed, nothing else ($ktx_count ETC2 textures)"

# 3b. The wrapper: Gradle's own four files, pinned to a release AGP accepts.
agp=$(sed -nE "s/.*com.android.tools.build:gradle:([0-9.]+).*/\1/p" "$here/build.gradle")
props="$here/gradle/wrapper/gradle-wrapper.properties"
for f in gradlew gradlew.bat gradle/wrapper/gradle-wrapper.jar gradle/wrapper/gradle-wrapper.properties; do
  [ -s "$here/$f" ] || fail "the Gradle wrapper lacks $f"
done
[ -x "$here/gradlew" ] || fail "gradlew is not executable"
unzip -Z1 "$here/gradle/wrapper/gradle-wrapper.jar" | grep -qx 'org/gradle/wrapper/GradleWrapperMain.class' ||
  fail "gradle-wrapper.jar holds no GradleWrapperMain"
gradle_version=$(sed -nE 's|^distributionUrl=.*/gradle-([0-9.]+)-bin\.zip$|\1|p' "$props")
grep -Eq '^distributionSha256Sum=[0-9a-f]{64}$' "$props" || fail "the wrapper does not pin the distribution's sha256"
case "$agp" in
  8.2.*) need=8.2 ;;
  *) fail "no known Gradle floor for the Android plugin $agp" ;;
esac
[ "$(printf '%s\n%s\n' "$need" "$gradle_version" | sort -V | head -n1)" = "$need" ] ||
  fail "the wrapper pins Gradle $gradle_version; the Android plugin $agp needs $need or later"
ok "Gradle wrapper pins $gradle_version (the Android plugin $agp needs $need)"

# 3c. The export map: a library built as libmain is (entry points in an
# object and in a static archive, plus everything else) exports only them.
cat >"$work/entry.cpp" <<'CPP'
extern "C" int SDL_main(int, char**) { return 0; }
int helperInTheGame() { return 1; }
CPP
cat >"$work/jni.cpp" <<'CPP'
extern "C" void Java_org_parkinggame_app_ParkingActivity_nativeAudioFocus(void*, void*, bool) {}
extern "C" void sqlite3_like_dependency() {}
namespace eng { int internalEngineFunction() { return 2; } }
CPP
g++ -fPIC -c "$work/entry.cpp" -o "$work/entry.o"
g++ -fPIC -c "$work/jni.cpp" -o "$work/jni.o"
ar rcs "$work/libgame.a" "$work/jni.o"
for linker in bfd lld; do
  g++ -shared -fuse-ld=$linker -o "$work/libmain-$linker.so" "$work/entry.o" -Wl,--whole-archive "$work/libgame.a" \
    -Wl,--no-whole-archive "-Wl,--version-script=$here/app/jni/exports.map" || fail "linking with the export map ($linker)"
  exported=$(nm -D --defined-only "$work/libmain-$linker.so" | awk '{print $3}' | grep -v '^$' | sort | tr '\n' ' ')
  [ "$exported" = "Java_org_parkinggame_app_ParkingActivity_nativeAudioFocus SDL_main " ] ||
    fail "the export map lets through ($linker): $exported"
done
ok "libmain's export map leaves SDL_main and the JNI methods alone visible"
echo "check-apk: all checks passed"
