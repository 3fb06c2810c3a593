#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ natively with the host's clang, replays
# every seed corpus once (ctest, label fuzz), then fuzzes each target for a
# bounded time, several at once. Fails (non-zero) on a failed replay, a crash,
# a sanitizer report, a hang or running out of memory; the input that did it
# and the target's log are kept in $build/artifacts/fuzz/.
#   KV_FUZZ_SECONDS  fuzzing time of each target (default 20; 0: replay only)
#   KV_FUZZ_JOBS     targets at once (default: every core)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KV_BUILD_DIR:-$root/build}
out=$build/fuzz
seconds=${KV_FUZZ_SECONDS:-20}
jobs=${KV_FUZZ_JOBS:-$(nproc)}
artifacts=$build/artifacts/fuzz

log=$(mktemp)
if ! { [ -f "$out/build.ninja" ] || CXX=clang++ cmake -S "$root/fuzz" -B "$out" -G Ninja; } \
    >"$log" 2>&1 || ! cmake --build "$out" -j "$jobs" >>"$log" 2>&1; then
  cat "$log"
  rm -f "$log"
  echo "fuzz: the fuzz targets do not build" >&2
  exit 1
fi
rm -f "$log"

# Leaks are not what these runs look for, and LeakSanitizer cannot run under
# every CI's process-tracing rules.
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$out" -j "$jobs" --output-on-failure --no-tests=error -L fuzz >/dev/null || {
  ctest --test-dir "$out" --rerun-failed --output-on-failure || true
  echo "fuzz: a seed corpus no longer replays cleanly" >&2
  exit 1
}
[ "$seconds" -gt 0 ] || exit 0

rm -rf "$artifacts"
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each target mutates a copy of its seeds, so the corpus in the tree stays small.
fuzz_one() {
  local name=$1
  cp -r "$root/fuzz/corpus/$name" "$work/$name"
  if "$out/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts/$name-" -print_final_stats=1 "$work/$name" \
      >"$artifacts/$name.log" 2>&1; then
    echo "fuzz: $name ok, $(grep -o 'stat::number_of_executed_units: *[0-9]*' \
      "$artifacts/$name.log" | grep -o '[0-9]*$') runs in ${seconds}s"
  else
    echo "fuzz: $name FAILED (log and input in $artifacts)"
    tail -n 40 "$artifacts/$name.log"
    return 1
  fi
}
export -f fuzz_one
export root out work seconds artifacts
names=$(cd "$root/fuzz/targets" && ls *.cpp | sed 's/\.cpp$//')
# xargs ends 123 when any run failed.
printf '%s\n' $names | xargs -P "$jobs" -I{} bash -c 'fuzz_one {}'
