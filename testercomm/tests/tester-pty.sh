#!/bin/sh
# The serial line between the link and the tester simulator: a pair of ptys
# joined by rate-relay.py (bytes pass only while both ends run at the same
# rate) and linked into the Wine prefix as COM25 (the link's end) and COM26
# (the simulator's end). A holder keeps each pty open so that the line stays up
# while the ports are closed between tests.
# Usage: tester-pty.sh start|stop <wine prefix> <work folder>
set -eu
action=$1
prefix=$2
dir=$3
devices="$prefix/dosdevices"

stop() {
  if [ -f "$dir/pids" ]; then
    while read -r pid; do
      kill "$pid" 2>/dev/null || true
    done < "$dir/pids"
    rm -f "$dir/pids"
  fi
  rm -f "$devices/com25" "$devices/com26" "$dir/link" "$dir/tester"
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
  ln -sf "$dir/link" "$devices/com25"
  ln -sf "$dir/tester" "$devices/com26"
  ;;
stop)
  stop
  ;;
*)
  echo "usage: $0 start|stop <prefix> <folder>" >&2
  exit 2
  ;;
esac
