#!/usr/bin/env bash
# Sets up, builds in Release and runs the benchmarks, ending with a table of every measure
# as a ratio against its floor, then the window's worst lateness while the session waits
# on slow servers, then the big queue against mopidy, then following the server's changes
# against polling, a minute of each on the fake server and on mopidy, side by side. Arguments go to the benchmark program
# (for instance --benchmark_filter=B1 or --no-memory).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKORVO_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)" --target korvo_bench korvo_lateness korvo_queuebench \
  korvo_followbench korvo_streambench korvo_librarybench
./build-bench/korvo_bench "$@"
# The window's own lines go to standard output; the four figures to standard error.
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" ./build-bench/korvo_lateness >/dev/null
# First rows, the bytes of one move and the window's lateness with 1,000 to 50,000 songs.
./build-bench/korvo_queuebench
# The library browser's sorted artists, an artist's albums, an album's songs, and a match in
# the queue, on 100,000 songs.
./build-bench/korvo_librarybench
# How soon the stream played on the device follows the server's play and pause.
./build-bench/korvo_streambench
# A minute of a paused server, each mode on each server in a process of its own, at once.
figures=$(mktemp -d)
for server in fake mopidy; do
  for mode in poll follow; do
    QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" ./build-bench/korvo_followbench "$mode" 60 \
      "$([ "$server" = mopidy ] && echo mopidy)" >"$figures/$server-$mode" 2>/dev/null &
  done
done
wait
grep -h "commands on the main connection" "$figures"/* || true
rm -rf "$figures"
