#!/usr/bin/env bash
# Installs the Debian packages that the given purposes need, when any of them is missing.
#
# Usage: scripts/setup.sh PURPOSE...
#
#   run          build the program
#   demo         run the demo server (scripts/demo-server.sh)
#   test         build and run the whole test suite, fuzzer and install checks included
#   fuzz         build and run the fuzzer
#   bench        build and run the benchmarks
#   screenshots  draw the README's screenshots
#   package      build the Debian package
#
# Without root rights, and where sudo would ask for a password, nothing is installed: it
# names the missing packages and the command that installs them, and fails before any
# build begins. Sourced, it defines setup_packages for scripts that need packages at two
# moments (the run command installs the demo server's only when it starts the demo); all
# calls of one such script share a single apt-get update.

# What each step uses.
# The build compiles the translations with Qt's linguist tools (CMake files and programs).
# Listening on the device plays the server's stream with Qt Multimedia.
korvo_build=(cmake g++ make pkg-config qt6-base-dev libqt6svg6 libgl-dev qt6-tools-dev qt6-l10n-tools
  qt6-multimedia-dev)
korvo_server=(mopidy mopidy-mpd mopidy-local gstreamer1.0-plugins-good sox flac python3)
# The media player's tests start a session bus of their own (dbus-daemon); the servers' test
# a system bus with Avahi on it, in a namespace of its own (unshare, ip, mount).
# The listening tests play a live Ogg stream (made with sox) over HTTP into a PulseAudio
# server with a null sink.
korvo_tests=(libgtest-dev libbenchmark-dev dbus-daemon avahi-daemon avahi-utils util-linux iproute2
  mount pulseaudio pulseaudio-utils sox gstreamer1.0-plugins-base gstreamer1.0-plugins-good)
korvo_fuzzer=(cmake make clang libclang-rt-14-dev)
# cpack's package step reads the program's libraries (dpkg-shlibdeps) and file types (file).
korvo_packaging=(dpkg-dev file)
korvo_install_checks=(desktop-file-utils appstream python3)
# The German-locale test compiles the locale (locales) and needs the C library's German
# texts (libc-l10n), which show whether standard output stays in English.
korvo_locale_checks=(locales libc-l10n)
# The screen tests: a private X server and session bus, and the accessibility tree read
# through Debian's Python bindings; and a headless Wayland compositor with Qt's Wayland
# platform plugin, as on a phone's shell.
korvo_screen_checks=(xvfb xauth dbus-daemon at-spi2-core python3-pyatspi weston qt6-wayland)

korvo_apt_updated=0

# The packages of one purpose, one a line.
korvo_packages_for() {
  case "$1" in
  run) printf '%s\n' "${korvo_build[@]}" ;;
  demo) printf '%s\n' "${korvo_server[@]}" ;;
  test)
    printf '%s\n' "${korvo_build[@]}" "${korvo_server[@]}" "${korvo_tests[@]}" \
      "${korvo_fuzzer[@]}" "${korvo_packaging[@]}" "${korvo_install_checks[@]}" \
      "${korvo_locale_checks[@]}" "${korvo_screen_checks[@]}"
    ;;
  fuzz) printf '%s\n' "${korvo_fuzzer[@]}" ;;
  bench) printf '%s\n' "${korvo_build[@]}" libbenchmark-dev libgtest-dev pulseaudio pulseaudio-utils \
    sox gstreamer1.0-plugins-base gstreamer1.0-plugins-good ;;
  screenshots) printf '%s\n' "${korvo_build[@]}" "${korvo_server[@]}" libgtest-dev xvfb xauth imagemagick ;;
  package) printf '%s\n' "${korvo_build[@]}" "${korvo_packaging[@]}" ;;
  *) return 1 ;;
  esac
}

setup_packages() {
  local purpose package wanted=() missing=()
  [ $# -gt 0 ] || set -- run
  for purpose in "$@"; do
    if ! korvo_packages_for "$purpose" >/dev/null; then
      echo "usage: setup.sh run|demo|test|fuzz|bench|screenshots|package..." >&2
      return 2
    fi
    mapfile -t -O "${#wanted[@]}" wanted < <(korvo_packages_for "$purpose")
  done
  for package in $(printf '%s\n' "${wanted[@]}" | sort -u); do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -gt 0 ] || return 0

  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1 || ! sudo -n true 2>/dev/null; then
      echo "setup: these Debian packages are missing: ${missing[*]}" >&2
      echo "setup: install them as root, then run this command again:" >&2
      echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
      return 1
    fi
    sudo=(sudo -n)
  fi
  echo "setup: installing ${missing[*]}" >&2
  local apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=600)
  if [ "$korvo_apt_updated" -eq 0 ]; then
    "${apt[@]}" update
    korvo_apt_updated=1
  fi
  "${apt[@]}" install -y "${missing[@]}"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  setup_packages "$@"
fi
