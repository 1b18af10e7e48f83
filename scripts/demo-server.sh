#!/usr/bin/env bash
# Starts a throwaway MPD-protocol server (mopidy) with a small generated music library.
#
# Usage: scripts/demo-server.sh [--port N] [--dir DIR] [--play]
#
#   --port N   listen on 127.0.0.1:N (default: a free port chosen at start)
#   --dir DIR  keep config, data, cache, library and log in DIR (default: a new
#              temporary folder, removed on exit)
#   --play     once the server answers, queue a few songs and start playing them
#
# With the environment variable DEMO_SERVER_PASSWORD set and not empty, the server
# asks its clients for that password (it is taken from the environment, since every
# user can read a command line). With DEMO_SERVER_HTTP_PORT set and not empty, mopidy's
# web interface listens on 127.0.0.1 at that port, where it serves the covers (the
# songs of the first album carry an embedded picture). The server plays into a
# synchronised null sink, so playback runs in real time without a sound card. When the
# server answers its greeting the script prints one line "port N" on standard output;
# then it runs until it gets TERM or INT, until its parent process exits, or until the
# server dies. Whatever ends it, the server's whole process group is stopped.
set -euo pipefail

port=""
dir=""
play=0
while [ $# -gt 0 ]; do
  case "$1" in
  --port) port="$2"; shift 2 ;;
  --dir) dir="$2"; shift 2 ;;
  --play) play=1; shift ;;
  *) echo "usage: $0 [--port N] [--dir DIR] [--play]" >&2; exit 2 ;;
  esac
done

for tool in mopidy sox metaflac python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "demo-server: $tool is missing (bash scripts/setup.sh demo installs it)" >&2
    exit 1
  fi
done

owned_dir=0
if [ -z "$dir" ]; then
  dir=$(mktemp -d "${TMPDIR:-/tmp}/korvo-mopidy.XXXXXX")
  owned_dir=1
fi
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
log="$dir/mopidy.log"
parent=$PPID
server_pid=""

stop_server() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    # mopidy runs in a session of its own, so its pid names its process group.
    kill -TERM -- "-$server_pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 "$server_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  server_pid=""
}

cleanup() {
  # A second signal (a whole process group told to stop, then this script again) must
  # not cut the cleanup short.
  trap '' TERM INT HUP
  stop_server
  if [ "$owned_dir" -eq 1 ]; then
    rm -rf "$dir"
  fi
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# One song: a short tone in FLAC with exactly the given tags.
make_song() {
  local path=$1 seconds=$2 freq=$3 artist=$4 album=$5 title=$6 track=$7
  mkdir -p "$(dirname "$path")"
  sox -q -n -r 11025 -c 1 -b 16 "$path" synth "$seconds" sine "$freq" vol 0.2
  # The tags are UTF-8 as written here, whatever the locale (CI may have none).
  metaflac --no-utf8-convert --remove-all-tags \
    --set-tag="ARTIST=$artist" --set-tag="ALBUM=$album" \
    --set-tag="TITLE=$title" --set-tag="TRACKNUMBER=$track" \
    --set-tag="DATE=2009" --set-tag="GENRE=Test" "$path"
}

# A small PNG of one colour, written with python3 alone.
make_picture() {
  python3 - "$1" <<'PICTURE'
import struct, sys, zlib
side, colour = 64, bytes((200, 40, 40))
rows = b"".join(b"\0" + colour * side for _ in range(side))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
header = struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)
with open(sys.argv[1], "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows))
              + chunk(b"IEND", b""))
PICTURE
}

# The library: two artists with one album each, six songs per album. Names hold
# double quotes, backslashes and non-ASCII letters, so that quoting and UTF-8 are
# exercised end to end; one album has two songs of the same title. The songs last
# 15 or 20 seconds: long enough that tests seldom meet the end of a track, where
# mopidy is at its most fragile, and short enough to generate in a moment.
make_library() {
  local music=$1
  local a1='Ana "Ace" Ölund' b1='Nördlicht'
  local a2='Back\Slash Band' b2='Songs "in" C\D'
  local d1="$music/Ana \"Ace\" Ölund/Nördlicht"
  local d2="$music/Back\\Slash Band/Songs \"in\" C\\D"
  make_song "$d1/01 Morgenröte.flac" 20 440 "$a1" "$b1" 'Morgenröte' 1
  make_song "$d1/02 Say \"Hi\".flac" 20 494 "$a1" "$b1" 'Say "Hi"' 2
  make_song "$d1/03 Back\\Track.flac" 20 523 "$a1" "$b1" 'Back\Track' 3
  make_song "$d1/04 Über den Fjord.flac" 20 587 "$a1" "$b1" 'Über den Fjord' 4
  make_song "$d1/05 Echo.flac" 15 659 "$a1" "$b1" 'Echo' 5
  make_song "$d1/06 Echo (reprise).flac" 15 698 "$a1" "$b1" 'Echo' 6
  # The first album's songs carry their cover inside; mopidy keeps one cover per album,
  # that of the album's last song it scans, so each of them has it.
  make_picture "$music/.cover.png"
  for song in "$d1"/*.flac; do
    metaflac --import-picture-from="$music/.cover.png" "$song"
  done
  rm -f "$music/.cover.png"
  make_song "$d2/01 Crème brûlée.flac" 20 330 "$a2" "$b2" 'Crème brûlée' 1
  make_song "$d2/02 Quote \"Unquote\".flac" 20 349 "$a2" "$b2" 'Quote "Unquote"' 2
  make_song "$d2/03 Slash\\Dot.flac" 20 392 "$a2" "$b2" 'Slash\Dot' 3
  make_song "$d2/04 Ångström.flac" 20 415 "$a2" "$b2" 'Ångström' 4
  make_song "$d2/05 Plain Song.flac" 20 466 "$a2" "$b2" 'Plain Song' 5
  make_song "$d2/06 Zürich at Night.flac" 20 554 "$a2" "$b2" 'Zürich at Night' 6
}

free_port() {
  python3 -c 'import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()'
}

http_enabled=false
[ -z "${DEMO_SERVER_HTTP_PORT:-}" ] || http_enabled=true

write_config() {
  # The queue may hold 100,000 songs (mopidy's own limit is 10,000), so that big queues can
  # be tried and measured. The file may hold the password: readable by its owner only.
  (umask 077 && : >"$dir/mopidy.conf")
  cat >"$dir/mopidy.conf" <<EOF
[core]
cache_dir = $dir/cache
config_dir = $dir/config
data_dir = $dir/data
restore_state = false
max_tracklist_length = 100000

[logging]
verbosity = 0
color = false

[audio]
mixer = software
mixer_volume = 50
output = fakesink sync=true

[mpd]
enabled = true
hostname = 127.0.0.1
port = $1
password = ${DEMO_SERVER_PASSWORD:-}
zeroconf =
command_blacklist =
connection_timeout = 600

[http]
enabled = ${http_enabled}
hostname = 127.0.0.1
port = ${DEMO_SERVER_HTTP_PORT:-6680}
zeroconf =

[file]
enabled = false

[stream]
enabled = false

[m3u]
enabled = true
playlists_dir = $dir/playlists
base_dir = $dir/music
default_encoding = utf-8
default_extension = .m3u8

[local]
enabled = true
media_dir = $dir/music
scan_timeout = 5000
EOF
}

# shellcheck source=scripts/greeting.sh
source "$(dirname "${BASH_SOURCE[0]}")/greeting.sh"

# Sends protocol lines to the server and prints its answers; a small thing in
# bash, so the demo needs no client of its own.
send_lines() {
  local port=$1 line=""
  shift
  exec 4<>"/dev/tcp/127.0.0.1/$port"
  read -r -t 5 line <&4
  if [ -n "${DEMO_SERVER_PASSWORD:-}" ]; then
    set -- "password \"$DEMO_SERVER_PASSWORD\"" "$@"
  fi
  for command in "$@"; do
    printf '%s\n' "$command" >&4
    while read -r -t 10 line <&4; do
      printf '%s\n' "$line"
      case "$line" in OK | ACK*) break ;; esac
    done
  done
  exec 4<&- 4>&-
}

parent_alive() {
  [ "$(awk '/^PPid:/ { print $2 }' "/proc/$$/status")" = "$parent" ]
}

export XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache"
export XDG_MUSIC_DIR="$dir/music"
mkdir -p "$dir/cache" "$dir/config" "$dir/data" "$dir/playlists" "$dir/music"
if [ -z "$(ls -A "$dir/music")" ]; then
  make_library "$dir/music"
fi

given_port=$port
for attempt in 1 2 3; do
  [ -n "$given_port" ] || port=$(free_port)
  write_config "$port"
  if [ "$attempt" -eq 1 ]; then
    mopidy --config "$dir/mopidy.conf" local scan >"$dir/scan.log" 2>&1 || {
      echo "demo-server: library scan failed:" >&2
      tail -n 20 "$dir/scan.log" >&2
      exit 1
    }
  fi
  setsid mopidy --config "$dir/mopidy.conf" >"$log" 2>&1 </dev/null &
  server_pid=$!
  ready=0
  # Start-up takes a few seconds, more on a loaded machine; wait up to 90.
  for _ in $(seq 1 360); do
    if ! kill -0 "$server_pid" 2>/dev/null; then
      break
    fi
    if mpd_greets "$port"; then
      ready=1
      break
    fi
    sleep 0.25
  done
  [ "$ready" -eq 1 ] && break
  stop_server
  # A given port is not retried: someone else holds it, or the server is broken.
  [ -z "$given_port" ] || break
done
if [ "$ready" -ne 1 ]; then
  echo "demo-server: mopidy did not answer on 127.0.0.1:$port; its log:" >&2
  tail -n 30 "$log" >&2
  exit 1
fi

if [ "$play" -eq 1 ]; then
  # Queue the first album and the start of the second, with the song URIs read
  # back from the server rather than guessed, and start playing on repeat.
  uris=()
  while IFS= read -r uri; do
    uris+=("$uri")
  done < <(send_lines "$port" 'find "album" "Nördlicht"' 'find "album" "Songs \"in\" C\\D"' |
    sed -n 's/^file: //p' | head -n 9)
  commands=()
  for uri in "${uris[@]}"; do
    escaped=${uri//\\/\\\\}
    escaped=${escaped//\"/\\\"}
    commands+=("add \"$escaped\"")
  done
  commands+=('repeat "1"' 'play "0"')
  send_lines "$port" "${commands[@]}" >/dev/null
fi

echo "port $port"

while kill -0 "$server_pid" 2>/dev/null && parent_alive; do
  sleep 0.5
done
if ! kill -0 "$server_pid" 2>/dev/null; then
  echo "demo-server: mopidy stopped; its log:" >&2
  tail -n 30 "$log" >&2
  exit 1
fi
