#!/usr/bin/env bash
# Installs what the build needs, configures, builds with every core (or
# KV_BUILD_JOBS jobs) and makes the build's Wine prefix. Build tree: $KV_BUILD_DIR or ./build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KV_BUILD_DIR:-$root/build}
bash "$root/tools/setup-packages.sh"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
fi
cmake --build "$build" -j "${KV_BUILD_JOBS:-$(nproc)}"
bash "$root/tools/wine-prefix.sh" "$build/wineprefix"
