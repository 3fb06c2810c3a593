#!/usr/bin/env bash
# Sets up, builds and runs every test under Wine, in parallel, ending with
# ctest's summary. Extra arguments go to ctest (for example -L unit).
# Without arguments the native fuzz targets run first (tools/fuzz.sh), for
# KV_FUZZ_SECONDS each; KV_FUZZ=0 leaves them out, KV_FUZZ=1 runs them even
# with arguments. A fuzz failure fails the run after the Wine tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KV_BUILD_DIR:-$root/build}
bash "$root/tools/build.sh"

fuzz_status=0
if [ "${KV_FUZZ:-}" = 1 ] || { [ -z "${KV_FUZZ:-}" ] && [ $# -eq 0 ]; }; then
  bash "$root/tools/fuzz.sh" || fuzz_status=1
fi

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
ctest_status=0
ctest -j "$(nproc)" --output-on-failure --no-tests=error "$@" || ctest_status=$?
[ "$ctest_status" -ne 0 ] && exit "$ctest_status"
exit "$fuzz_status"
