#!/usr/bin/env bash
# One command from the sources to app/build/outputs/apk/debug/app-debug.apk.
# Needs the Android SDK (ANDROID_HOME) with NDK 26.1.10909125 and CMake
# 3.22.1 installed through its sdkmanager, a JDK 17, the network for the
# wrapper's first run (./gradlew fetches the Gradle release it pins), the
# DejaVu fonts (fonts-dejavu-core) and the dependency sources (fetched here;
# SDL's Java side comes only with SDL's own release archive). Extra
# arguments go to Gradle (e.g. assembleRelease).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
: "${ANDROID_HOME:?set ANDROID_HOME to the Android SDK}"

bash "$root/scripts/fetch-deps.sh" --android

bash "$here/stage-assets.sh" "$here/app/build/generated/parking-assets"

cd "$here"
./gradlew "${@:-assembleDebug}"
