#!/usr/bin/env bash
# Starts Xvfb on a free display and prints its number; the caller kills it.
# Usage: display=$(tools/xvfb.sh <pidfile>)
set -euo pipefail
pidfile=$1
for n in $(seq 91 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    echo $! >"$pidfile"
    for _ in $(seq 1 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && { echo ":$n"; exit 0; }
      sleep 0.1
    done
    kill "$(cat "$pidfile")" 2>/dev/null || true
  fi
done
echo "no free X display for Xvfb" >&2
exit 1
