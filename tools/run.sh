#!/usr/bin/env bash
# Sets up, builds, registers the components into the build's Wine prefix and
# starts Kelvarin.exe on the user's display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KV_BUILD_DIR:-$root/build}
bash "$root/tools/build.sh"
sh "$build/register.sh"
# The Ashgrove partner's stand-in server, which the tests register only for
# their own runs: here the program finds it when Ashgrove is chosen in Options.
ledger=$(find "$build/simulators/ledgerplus" -name kvledgerplussim.dll -print -quit 2>/dev/null || true)
if [ -n "$ledger" ]; then
  "$build/wine-run" regsvr32 /s "Z:$(echo "$ledger" | tr / '\\')" >/dev/null 2>&1 || true
fi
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
# KV_CORVEL_DEMO=1: a Firebird server of this run on the test database, its
# path as "serverpath" and its account in the credential store, so that the
# program finds the Corvel system; the server stops when the program ends.
if [ "${KV_CORVEL_DEMO:-}" = 1 ]; then
  cred=$(find "$build/simulators/corvel" -name kvcorvelcred.exe -print -quit 2>/dev/null || true)
  if [ -z "$cred" ] || [ ! -f "$build/corvel/libkvfbodbc.so" ]; then
    echo "The Corvel demo needs the test peer: tools/setup-packages.sh installs what it builds on." >&2
    exit 1
  fi
  bash "$root/simulators/corvel/fbserver.sh" setup "$build/corvel" "$root/simulators/corvel" demo
  trap 'bash "$root/simulators/corvel/fbserver.sh" teardown "$build/corvel" demo' EXIT
  trap 'exit 143' TERM INT
  "$build/wine-run" reg add 'HKLM\software\corvel\tallis' /v serverpath /t REG_SZ \
    /d "$(cat "$build/corvel/slot-demo/serverpath")" /f >/dev/null
  "$build/wine-run" "$cred" reporter 'pa;ss'
  "$build/wine-run" "$exe" "$@"
  exit $?
fi
exec "$build/wine-run" "$exe" "$@"
