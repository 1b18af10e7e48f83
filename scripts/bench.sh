#!/usr/bin/env bash
# Sets up, builds in Release and runs the benchmarks, ending with a table of every measure
# as a ratio against its floor. Arguments go to the benchmark program (for instance
# --benchmark_filter=B1 or --no-memory).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKORVO_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)" --target korvo_bench
exec ./build-bench/korvo_bench "$@"
