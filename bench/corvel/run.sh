#!/usr/bin/env bash
# Starts a Firebird server on a database of its own with 5,000 generated ROs,
# runs the benchmark against it and stops the server again.
#   run.sh <build> <simulators/corvel> <bench exe> <rounds>
set -euo pipefail
build=$1 src=$2 exe=$3 rounds=$4
root=$build/corvel-bench
KV_CORVEL_SEED_COUNT=5000 bash "$src/fbserver.sh" setup "$root" "$src" bench
trap 'bash "$src/fbserver.sh" teardown "$root" bench' EXIT
"$build/wine-run" "$exe" "$(cat "$root/slot-bench/serverpath")" "$rounds"
