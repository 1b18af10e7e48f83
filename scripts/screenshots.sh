#!/usr/bin/env bash
# Draws the README's screenshots, docs/korvo-playing.png, docs/korvo-collection.png and
# docs/korvo-options.png:
# korvo, headless, connected to the demo server (scripts/demo-server.sh) while it plays.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh screenshots

cmake -S . -B build-screenshots -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVO_BENCH=OFF >/dev/null
cmake --build build-screenshots -j "$(nproc)" --target korvo_screenshots

output=$(mktemp "${TMPDIR:-/tmp}/korvo-screenshots.XXXXXX")
demo=""
cleanup() {
  if [ -n "$demo" ]; then
    kill -TERM "$demo" 2>/dev/null || true
    wait "$demo" 2>/dev/null || true
  fi
  rm -f "$output"
}
trap cleanup EXIT

bash scripts/demo-server.sh --play >"$output" &
demo=$!
for _ in $(seq 1 600); do
  grep -q '^port ' "$output" && break
  kill -0 "$demo" 2>/dev/null || break
  sleep 0.25
done
port=$(sed -n 's/^port //p' "$output")
if [ -z "$port" ]; then
  echo "screenshots: the demo server did not start" >&2
  exit 1
fi

# The tool's own lines on standard output are korvo's diagnostics; only its errors matter.
QT_QPA_PLATFORM=offscreen ./build-screenshots/korvo_screenshots "$port" docs >/dev/null
