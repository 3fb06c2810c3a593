#!/bin/sh
# Serial peers for the tests: pty pairs made by socat whose far ends are an
# echoing loop-back adapter, a silent line and an adapter that swaps each pair
# of bytes, linked into the Wine prefix as spare COM ports (the echo also as
# COM4, a port the setup dialogs offer). The build's prefix and each of the
# test command's slot copies of it (<build>/slots/<n>/wineprefix) get peers of
# their own, so tests in different slots never share a line.
# Usage: pty-fixture.sh start|stop <wine prefix> <work folder>
set -eu
action=$1
prefix=$2
dir=$3
here=$(cd "$(dirname "$0")" && pwd)
prefixes="$prefix $(ls -d "$(dirname "$prefix")"/slots/*/wineprefix 2>/dev/null || true)"

# The peers' folder of one prefix: "main", or the slot's number.
peer_dir() {
  case $1 in
    "$prefix") echo "$dir/main" ;;
    *) echo "$dir/slot$(basename "$(dirname "$1")")" ;;
  esac
}

stop() {
  if [ -f "$dir/pids" ]; then
    while read -r pid; do
      kill "$pid" 2>/dev/null || true
    done < "$dir/pids"
    rm -f "$dir/pids"
  fi
  for p in $prefixes; do
    for port in com21 com22 com23; do
      rm -f "$p/dosdevices/$port"
    done
    if [ -f "$dir/com4.orig" ]; then
      rm -f "$p/dosdevices/com4"
      orig=$(cat "$dir/com4.orig")
      [ -n "$orig" ] && ln -s "$orig" "$p/dosdevices/com4"
    fi
  done
  rm -f "$dir/com4.orig"
}

# One socat with a pty named link; a holder keeps the pty's slave side open
# so that socat keeps running while the port is closed between tests.
peer() {
  link=$1
  options=$2
  far=$3
  # shellcheck disable=SC2086
  setsid socat $options "pty,raw,echo=0,link=$link" "$far" </dev/null >/dev/null 2>&1 &
  echo $! >> "$dir/pids"
  n=0
  while [ ! -e "$link" ] && [ $n -lt 100 ]; do
    sleep 0.05
    n=$((n + 1))
  done
  [ -e "$link" ] || { echo "no pty for $link" >&2; exit 1; }
  setsid sh -c 'exec sleep 100000' 3<>"$link" </dev/null >/dev/null 2>&1 &
  echo $! >> "$dir/pids"
}

case $action in
start)
  mkdir -p "$dir"
  stop
  command -v socat >/dev/null || { echo "socat is not installed" >&2; exit 1; }
  readlink "$prefix/dosdevices/com4" > "$dir/com4.orig" 2>/dev/null || echo "" > "$dir/com4.orig"
  for p in $prefixes; do
    peers=$(peer_dir "$p")
    mkdir -p "$peers"
    peer "$peers/echo" "" EXEC:cat
    peer "$peers/silent" -u OPEN:/dev/null,wronly
    peer "$peers/swap" "" "EXEC:/usr/bin/python3 -u $here/swap_pairs.py"
    ln -sf "$peers/echo" "$p/dosdevices/com21"
    ln -sf "$peers/silent" "$p/dosdevices/com22"
    ln -sf "$peers/swap" "$p/dosdevices/com23"
    rm -f "$p/dosdevices/com4"
    ln -s "$peers/echo" "$p/dosdevices/com4"
  done
  ;;
stop)
  stop
  ;;
*)
  echo "usage: $0 start|stop <prefix> <folder>" >&2
  exit 2
  ;;
esac
