#!/usr/bin/env bash
# Sets up, builds and starts korvo from the repository root.
#
# korvo connects to the server address in its settings (~/.config/Lumeth/korvo.conf,
# default 127.0.0.1:6600). When that address is the default and no MPD server answers
# there, a demo server (scripts/demo-server.sh: mopidy with a small generated library,
# a few songs queued and playing) is started on it first, and stopped when korvo exits; the
# demo server's packages are installed only then. Without a display korvo runs headless.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/setup.sh
source scripts/setup.sh
setup_packages run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target korvo

# The value of a key in the [Host] section of korvo's settings file, or nothing.
setting() {
  local file=$1 key=$2
  awk -F= -v key="$key" '
    /^\[/ { host = ($0 ~ /^\[Host\][[:space:]]*$/) }
    host && $1 == key { value = substr($0, length(key) + 2) }
    END { gsub(/^"|"$/, "", value); print value }' "$file"
}

host=127.0.0.1
port=6600
settings="${XDG_CONFIG_HOME:-${HOME:-}/.config}/Lumeth/korvo.conf"
if [ -f "$settings" ]; then
  configured=$(setting "$settings" hostname)
  [ -z "$configured" ] || host=$configured
  configured=$(setting "$settings" port)
  [ -z "$configured" ] || port=$configured
fi

# shellcheck source=scripts/greeting.sh
source scripts/greeting.sh

demo=""
demo_output=""
stop_demo() {
  if [ -n "$demo" ]; then
    kill -TERM "$demo" 2>/dev/null || true
    wait "$demo" 2>/dev/null || true
  fi
  [ -z "$demo_output" ] || rm -f "$demo_output"
}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): korvo runs headless (QT_QPA_PLATFORM=offscreen)" >&2
  export QT_QPA_PLATFORM=offscreen
fi

if { [ "$host" = 127.0.0.1 ] || [ "$host" = localhost ]; } && [ "$port" = 6600 ] &&
  ! mpd_greets 6600 3; then
  echo "run: no MPD server answers at 127.0.0.1:6600; starting the demo server there" >&2
  setup_packages demo
  demo_output=$(mktemp "${TMPDIR:-/tmp}/korvo-demo.XXXXXX")
  bash scripts/demo-server.sh --port 6600 --play >"$demo_output" &
  demo=$!
  trap stop_demo EXIT
  # The demo prints its port once it plays; it takes a few seconds, far fewer than this.
  for _ in $(seq 1 600); do
    grep -q '^port ' "$demo_output" && break
    kill -0 "$demo" 2>/dev/null || break
    sleep 0.25
  done
  if grep -q '^port ' "$demo_output"; then
    echo "run: the demo server plays on 127.0.0.1:6600 and stops when korvo exits" >&2
  else
    echo "run: the demo server did not start; korvo starts without it" >&2
  fi

  # korvo runs as a child, so that the demo server can be stopped after it; a signal
  # to this script is handed on to korvo, which then quits as from its Exit entry.
  ./build/korvo "$@" &
  korvo=$!
  trap 'kill -TERM "$korvo" 2>/dev/null || true' INT TERM HUP
  status=0
  while kill -0 "$korvo" 2>/dev/null; do
    # A handled signal ends the wait early; the next one collects korvo's exit code.
    if wait "$korvo"; then status=0; else status=$?; fi
  done
  exit "$status"
fi

exec ./build/korvo "$@"
