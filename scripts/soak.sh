#!/usr/bin/env bash
# Builds in Release and runs the soak: the program for ten minutes (or the seconds given)
# against a fake server whose 5,000-song queue changes every second (or as many times a second
# as the third argument says), with its memory, descriptors and threads sampled every 30 s (or
# the seconds given second) and every request
# it sends checked. Exits with 1 when anything grew after the first minute, or a background
# read was asked again without a status between.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKORVO_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)" --target korvo_soak
./build-bench/korvo_soak "${1:-600}" "${2:-30}" ${3:+"$3"}
