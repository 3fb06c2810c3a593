#!/usr/bin/env bash
# Starts Xvfb on a free display and prints it (":<n>"); the caller kills it.
# Xvfb picks the number itself (-displayfd), so runs started side by side
# never take the same display.
# Usage: display=$(tools/xvfb.sh <pidfile>)
set -euo pipefail
pidfile=$1
numfile=$(mktemp)
trap 'rm -f "$numfile"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
echo $! >"$pidfile"
for _ in $(seq 1 100); do
  n=$(tr -dc 0-9 <"$numfile")
  if [ -n "$n" ] && [ -e "/tmp/.X11-unix/X$n" ]; then
    echo ":$n"
    exit 0
  fi
  kill -0 "$(cat "$pidfile")" 2>/dev/null || break
  sleep 0.1
done
kill "$(cat "$pidfile")" 2>/dev/null || true
echo "no free X display for Xvfb" >&2
exit 1
