#!/usr/bin/env bash
# Builds the response-side fuzzer with clang (libFuzzer, AddressSanitizer, UBSan) and runs
# it for a bounded time; any crash, leak, hang or broken invariant fails the run.
# Usage: scripts/fuzz.sh [seconds]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
bash scripts/setup.sh fuzz

CC=clang CXX=clang++ cmake -S fuzz -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$(nproc)"

# New inputs go to build-fuzz/corpus; the seeds in fuzz/corpus are only read.
mkdir -p build-fuzz/corpus build-fuzz/artifacts
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
./build-fuzz/fuzz_response build-fuzz/corpus fuzz/corpus -dict=fuzz/mpd.dict \
  -max_total_time="$seconds" -timeout=10 -max_len=131072 -print_final_stats=1 \
  -artifact_prefix=build-fuzz/artifacts/
