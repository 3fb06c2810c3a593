#!/bin/sh
# The serial line between the link and the tester simulator: a pair of ptys
# joined by rate-relay.py (bytes pass only while both ends run at the same
# rate) and linked into the Wine prefix as COM25 (the link's end) and COM26
# (the simulator's end). A holder keeps each pty open so that the line stays up
# while the ports are closed between tests.
# Usage: tester-pty.sh start|stop <wine prefix> <work folder> [<link com> <tester com>]
# (another pair under other names: com25 and com26 unless told).
set -eu
action=$1
prefix=$2
dir=$3
link_com=${4:-com25}
tester_com=${5:-com26}
# The build's prefix and the test command's slot copies of it
# (<build>/slots/<n>/wineprefix) all get the ports: the line is one.
prefixes="$prefix $(ls -d "$(dirname "$prefix")"/slots/*/wineprefix 2>/dev/null || true)"

stop() {
  if [ -f "$dir/pids" ]; then
    while read -r pid; do
      kill "$pid" 2>/dev/null || true
    done < "$dir/pids"
    rm -f "$dir/pids"
  fi
  for p in $prefixes; do
    rm -f "$p/dosdevices/$link_com" "$p/dosdevices/$tester_com"
  done
  rm -f "$dir/link" "$dir/tester"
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
  setsid /usr/bin/python3 "$(dirname "$0")/rate-relay.py" "$dir/link" "$dir/tester" \
    </dev/null >/dev/null 2>&1 &
  echo $! >> "$dir/pids"
  wait_for "$dir/link"
  wait_for "$dir/tester"
  hold "$dir/link"
  hold "$dir/tester"
  for p in $prefixes; do
    ln -sf "$dir/link" "$p/dosdevices/$link_com"
    ln -sf "$dir/tester" "$p/dosdevices/$tester_com"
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
