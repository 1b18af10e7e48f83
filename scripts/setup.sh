#!/usr/bin/env bash
# Installs the Debian packages that a purpose needs, when any of them is missing.
# Usage: scripts/setup.sh run|test|bench|screenshots
set -euo pipefail

build=(cmake g++ make pkg-config qt6-base-dev libqt6svg6 libgl-dev)
server=(mopidy mopidy-mpd mopidy-local gstreamer1.0-plugins-good sox flac)
case "${1:-run}" in
run) packages=("${build[@]}" "${server[@]}") ;;
test) packages=("${build[@]}" "${server[@]}" libgtest-dev libbenchmark-dev clang libclang-rt-14-dev) ;;
bench) packages=("${build[@]}" libbenchmark-dev libgtest-dev) ;;
screenshots) packages=("${build[@]}" "${server[@]}" libgtest-dev xvfb xauth imagemagick) ;;
*) echo "usage: $0 run|test|bench|screenshots" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
