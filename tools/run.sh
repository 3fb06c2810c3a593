#!/usr/bin/env bash
# Sets up, builds, registers the components into the build's Wine prefix and
# starts Kelvarin.exe on the user's display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KV_BUILD_DIR:-$root/build}
bash "$root/tools/build.sh"
sh "$build/register.sh"
exe=$(find "$build/app" -name Kelvarin.exe -print -quit 2>/dev/null || true)
if [ -z "$exe" ]; then
  echo "Built and registered; Kelvarin.exe is not part of this build yet."
  exit 0
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "There is no display (DISPLAY is not set): Kelvarin needs one to show its window." >&2
  echo "Start it from a desktop session, or under Xvfb with xvfb-run." >&2
  exit 1
fi
exec "$build/wine-run" "$exe" "$@"
