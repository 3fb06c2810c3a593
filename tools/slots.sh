#!/usr/bin/env bash
# The test command's isolated slots: each is a copy of the build's registered
# Wine prefix with a wineserver and an Xvfb display of its own, so that tests
# in different slots share no registry, clipboard, focus or user folders.
# ctest hands each test one slot through its resource allocation
# (build/slots/resources.json); the Wine wrapper reads which.
# Usage: slots.sh start <build> <count> | stop <build>
set -euo pipefail
action=$1
build=$2
root=$(cd "$(dirname "$0")/.." && pwd)
slots=$build/slots

stop() {
  local dir
  for dir in "$slots"/*/; do
    [ -d "$dir/wineprefix" ] || continue
    WINEPREFIX="$dir/wineprefix" wineserver -k >/dev/null 2>&1 || true
    if [ -f "$dir/xvfb.pid" ]; then
      kill "$(cat "$dir/xvfb.pid")" 2>/dev/null || true
      rm -f "$dir/xvfb.pid"
    fi
  done
}

# The registry, user folders and settings are copied; the system folder
# (nine tenths of a prefix, which no test writes) is hard-linked.
copy_prefix() {
  local src=$1 dst=$2 system=drive_c/windows/system32
  mkdir -p "$dst"
  (cd "$src" && tar --exclude="./$system" -cf - .) | (cd "$dst" && tar -xf -)
  cp -al "$src/$system" "$dst/$system"
}

start() {
  local count=$1 n dir spec
  stop
  # The copies are taken from a prefix no server is writing: the registry is
  # saved when its server ends.
  WINEPREFIX="$build/wineprefix" wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX="$build/wineprefix" wineserver -w 2>/dev/null || true
  mkdir -p "$slots"
  spec='{"version":{"major":1,"minor":0},"local":[{"slots":['
  for ((n = 0; n < count; n++)); do
    dir=$slots/$n
    mkdir -p "$dir"
    # A fresh copy each run: no test sees what an earlier run left behind.
    rm -rf "$dir/wineprefix"
    copy_prefix "$build/wineprefix" "$dir/wineprefix"
    bash "$root/tools/xvfb.sh" "$dir/xvfb.pid" >"$dir/display"
    [ "$n" -gt 0 ] && spec+=','
    spec+="{\"id\":\"$n\",\"slots\":1}"
  done
  spec+=']}]}'
  printf '%s\n' "$spec" >"$slots/resources.json"
  # Warm servers, started side by side: one cold start costs seconds.
  for ((n = 0; n < count; n++)); do
    dir=$slots/$n
    (
      export WINEPREFIX="$dir/wineprefix" WINEARCH=win32 WINEDEBUG=-all
      export DISPLAY
      DISPLAY=$(cat "$dir/display")
      wineserver -p </dev/null >/dev/null 2>&1
      CTEST_RESOURCE_GROUP_0_SLOTS="id:$n,slots:1" \
        "$build/wine-run" "$build/tools/winewarm/winewarm.exe" </dev/null >/dev/null 2>&1 || true
    ) &
  done
  wait
}

case $action in
start) start "${3:?slot count}" ;;
stop) stop ;;
*) echo "usage: $0 start <build> <count> | stop <build>" >&2; exit 2 ;;
esac
