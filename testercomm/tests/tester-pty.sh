#!/bin/sh
# The serial line between the link and the tester simulator: a pair of ptys
# joined by rate-relay.py (bytes pass only while both ends run at the same
# rate) and linked into the Wine prefix as COM25 (the link's end) and COM26
# (the simulator's end); the default pair's link end is also COM3, for the
# clients that take COM ports 1-4 only. A holder keeps each pty open so that
# the line stays up while the ports are closed between tests.
# The build's prefix and each of the test command's slot copies of it
# (<build>/slots/<n>/wineprefix) get a line of their own, so tests in
# different slots never share one.
# Usage: tester-pty.sh start|stop <wine prefix> <work folder> [<link com> <tester com>]
# (another pair under other names: com25 and com26 unless told).
set -eu
action=$1
prefix=$2
dir=$3
link_com=${4:-com25}
tester_com=${5:-com26}
here=$(cd "$(dirname "$0")" && pwd)
prefixes="$prefix $(ls -d "$(dirname "$prefix")"/slots/*/wineprefix 2>/dev/null || true)"

# The line's folder of one prefix: "main", or the slot's number.
line_dir() {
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
    rm -f "$p/dosdevices/$link_com" "$p/dosdevices/$tester_com"
    if [ "$link_com" = com25 ]; then rm -f "$p/dosdevices/com3"; fi
    rm -f "$(line_dir "$p")/link" "$(line_dir "$p")/tester"
  done
}

wait_for() {
  n=0
  while [ ! -e "$1" ] && [ $n -lt 100 ]; do
    sleep 0.05
    n=$((n + 1))
  done
  [ -e "$1" ] || { echo "no pty $1" >&2; exit 1; }
}

hold() {
  setsid sh -c 'exec sleep 100000' 3<>"$1" </dev/null >/dev/null 2>&1 &
  echo $! >> "$dir/pids"
}

case $action in
start)
  mkdir -p "$dir"
  stop
  for p in $prefixes; do
    line=$(line_dir "$p")
    mkdir -p "$line"
    setsid /usr/bin/python3 "$here/rate-relay.py" "$line/link" "$line/tester" \
      </dev/null >/dev/null 2>&1 &
    echo $! >> "$dir/pids"
  done
  for p in $prefixes; do
    line=$(line_dir "$p")
    wait_for "$line/link"
    wait_for "$line/tester"
    hold "$line/link"
    hold "$line/tester"
    ln -sf "$line/link" "$p/dosdevices/$link_com"
    if [ "$link_com" = com25 ]; then ln -sf "$line/link" "$p/dosdevices/com3"; fi
    ln -sf "$line/tester" "$p/dosdevices/$tester_com"
  done
  ;;
stop)
  stop
  ;;
*)
  echo "usage: $0 start|stop <prefix> <folder> [<link com> <tester com>]" >&2
  exit 2
  ;;
esac
