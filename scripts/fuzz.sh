#!/usr/bin/env bash
# Builds the response-side fuzzers with clang (libFuzzer, AddressSanitizer, UBSan) and runs
# them for a bounded time, side by side: fuzz_response plays the server's bytes over a real
# socket, fuzz_lines feeds them in memory to the reader over a buffer of the connection's
# size and checks each line against the input, fuzz_reader reads them whole and in pieces
# through the socket-free reader. Any crash, leak, hang or broken invariant fails the run.
# Usage: scripts/fuzz.sh [seconds] [target...]   (default 60, all three targets)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_response fuzz_lines fuzz_reader)
bash scripts/setup.sh test

CC=clang CXX=clang++ cmake -S fuzz -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# New inputs go to build-fuzz/corpus-<target>; the seeds in fuzz/corpus are only read.
pids=()
for target in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus-$target" "build-fuzz/artifacts-$target"
  "./build-fuzz/$target" "build-fuzz/corpus-$target" fuzz/corpus -dict=fuzz/mpd.dict \
    -max_total_time="$seconds" -timeout=10 -max_len=131072 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/artifacts-$target/" >"build-fuzz/$target.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  if wait "${pids[$i]}"; then
    echo "$target:"
    grep '^stat::' "build-fuzz/$target.log" || true
  else
    status=1
    echo "$target failed:"
    tail -n 60 "build-fuzz/$target.log"
  fi
done
exit $status
