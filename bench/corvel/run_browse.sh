#!/usr/bin/env bash
# Starts a Firebird server on a database of its own with 2,500 generated ROs,
# runs the browse-list benchmark against it under Xvfb and stops the server.
#   run_browse.sh <build> <simulators/corvel> <bench exe> <rounds>
set -euo pipefail
build=$1 src=$2 exe=$3 rounds=$4
root=$build/corvel-browse-bench
KV_CORVEL_SEED_COUNT=2500 bash "$src/fbserver.sh" setup "$root" "$src" browse
trap 'bash "$src/fbserver.sh" teardown "$root" browse' EXIT
# The dialog needs a display: a private one when there is none.
run=("$build/wine-run" "$exe" "$(cat "$root/slot-browse/serverpath")" "$rounds")
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a "${run[@]}"
else
  "${run[@]}"
fi
