#!/usr/bin/env bash
# Sets up, builds and runs every test under Wine, in parallel, ending with
# ctest's summary. Extra arguments go to ctest (for example -L unit).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KV_BUILD_DIR:-$root/build}
bash "$root/tools/build.sh"

export WINEPREFIX="$build/wineprefix" WINEARCH=win32 WINEDEBUG=-all
xvfb_pid=""
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  pidfile=$(mktemp)
  DISPLAY=$(bash "$root/tools/xvfb.sh" "$pidfile")
  export DISPLAY
  xvfb_pid=$(cat "$pidfile"); rm -f "$pidfile"
fi
# One warm wineserver for the whole run.
wineserver -p
"$build/wine-run" "$build/tools/winewarm/winewarm.exe" </dev/null >/dev/null 2>&1 || true
mkdir -p "$build/artifacts"
cd "$build"
ctest -j "$(nproc)" --output-on-failure --no-tests=error "$@"
