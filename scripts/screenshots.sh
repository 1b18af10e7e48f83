#!/usr/bin/env bash
# Draws the README's screenshots, docs/korvo-playing.png, docs/korvo-collection.png and
# docs/korvo-options.png:
# korvo, headless, connected to the demo server (scripts/demo-server.sh) while it plays, on a
# phone's screen of 480x800 pixels.
#
# Usage: scripts/screenshots.sh [WIDTHxHEIGHT [DIR]]   (another size draws into DIR instead)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh screenshots

cmake -S . -B build-screenshots -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVO_BENCH=OFF >/dev/null
cmake --build build-screenshots -j "$(nproc)" --target korvo_screenshots

size=${1:-480x800}
directory=${2:-docs}
if ! [[ "$size" =~ ^([0-9]+)x([0-9]+)$ ]]; then
  echo "usage: $0 [WIDTHxHEIGHT [DIR]]" >&2
  exit 2
fi
width=${BASH_REMATCH[1]}
height=${BASH_REMATCH[2]}

output=$(mktemp "${TMPDIR:-/tmp}/korvo-screenshots.XXXXXX")
screen=$(mktemp "${TMPDIR:-/tmp}/korvo-screen.XXXXXX")
demo=""
cleanup() {
  if [ -n "$demo" ]; then
    kill -TERM "$demo" 2>/dev/null || true
    wait "$demo" 2>/dev/null || true
  fi
  rm -f "$output" "$screen"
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

# The offscreen platform shows one screen of that size, at the usual 96 dots per inch, and
# draws no window frames, as on a phone without a window manager.
printf '{"windowFrameMargins": false, "screens": [{"name": "phone", "x": 0, "y": 0, "width": %d, "height": %d, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}\n' \
  "$width" "$height" >"$screen"

# The tool's own lines on standard output are korvo's diagnostics; only its errors matter.
QT_QPA_PLATFORM="offscreen:configfile=$screen" \
  ./build-screenshots/korvo_screenshots "$port" "$directory" >/dev/null
