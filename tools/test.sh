#!/usr/bin/env bash
# Sets up, builds and runs every test under Wine, side by side in isolated
# slots (tools/slots.sh: a prefix, wineserver and Xvfb display each), ending
# with ctest's summary and the run's timing figures. Extra arguments go to
# ctest (for example -L unit). KV_SLOTS sets the number of slots (default:
# the machine's cores, at least 2).
# Without arguments the native fuzz targets run first (tools/fuzz.sh), for
# KV_FUZZ_SECONDS each; KV_FUZZ=0 leaves them out, KV_FUZZ=1 runs them even
# with arguments. A fuzz failure fails the run after the Wine tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KV_BUILD_DIR:-$root/build}
bash "$root/tools/build.sh"
python3 "$root/tools/include-cycles.py" "$build" # no folder may include another in a circle

fuzz_status=0
if [ "${KV_FUZZ:-}" = 1 ] || { [ -z "${KV_FUZZ:-}" ] && [ $# -eq 0 ]; }; then
  bash "$root/tools/fuzz.sh" || fuzz_status=1
fi

cores=$(nproc)
slots=${KV_SLOTS:-$cores}
[ "$slots" -ge 2 ] || slots=2

export WINEARCH=win32 WINEDEBUG=-all
cleanup() {
  bash "$root/tools/slots.sh" stop "$build" || true
}
trap cleanup EXIT
# Every component registered once into the build's prefix, then copied.
WINEPREFIX="$build/wineprefix" sh "$build/register.sh"
# The partner's stand-in server, which the run command registers, stays out of
# the slots: the tests that use it register it for their own run.
ledger=$(find "$build/simulators/ledgerplus" -name kvledgerplussim.dll -print -quit 2>/dev/null || true)
if [ -n "$ledger" ]; then
  WINEPREFIX="$build/wineprefix" "$build/wine-run" regsvr32 /s /u "Z:$(echo "$ledger" | tr / '\\')" >/dev/null 2>&1 || true
fi
bash "$root/tools/slots.sh" start "$build" "$slots"
export KV_SLOTS_READY=1

# What the tests write for people to look at goes to this run's own folder.
KV_ARTIFACTS_DIR="$build/artifacts/run-$(date +%Y%m%d-%H%M%S)"
export KV_ARTIFACTS_DIR
mkdir -p "$KV_ARTIFACTS_DIR"
log="$KV_ARTIFACTS_DIR/ctest.log"

cd "$build"
set +e
ctest -j "$slots" --resource-spec-file "$build/slots/resources.json" \
  --output-on-failure --no-tests=error "$@" 2>&1 | tee "$log"
ctest_status=${PIPESTATUS[0]}
set -e

# The run's figures: real time against what side-by-side running allows
# (on as many cores as run tests at once: the slots, when fewer than cores).
width=$cores
[ "$slots" -lt "$width" ] && width=$slots
awk -v cores="$width" '
  /Test +#[0-9]+: / && / sec$/ {
    t = $(NF - 1) + 0; sum += t; n++
    if (t > longest) { longest = t; name = $0; sub(/^.*Test +#[0-9]+: /, "", name); sub(/ .*/, "", name) }
  }
  /Total Test time \(real\)/ { real = $(NF - 1) + 0 }
  END {
    if (n == 0) exit
    bound = 1.5 * sum / cores + longest
    printf "Summed test time %.1f s over %d tests; longest %.1f s (%s)\n", sum, n, longest, name
    printf "Real time %.1f s; bound 1.5 x summed / %d cores + longest = %.1f s (%s)\n",
           real, cores, bound, (real <= bound ? "within" : "OVER")
  }' "$log"

[ "$ctest_status" -ne 0 ] && exit "$ctest_status"
exit "$fuzz_status"
