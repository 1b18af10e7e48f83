#!/usr/bin/env bash
# Sets up, builds and starts korvo from the repository root.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVO_TESTS=OFF -DKORVO_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)" --target korvo
exec ./build/korvo "$@"
