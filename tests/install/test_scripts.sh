#!/usr/bin/env bash
# The set-up step and the run command's choice of packages, with apt-get, dpkg-query, sudo,
# id and cmake replaced by stubs that record their calls: nothing is installed.
#
# Usage: tests/install/test_scripts.sh   (from the repository root)
set -euo pipefail
repo=$(pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvo-scripts.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A PATH of its own: the few real tools the scripts need, and the stubs. Without /usr/bin
# in it, sudo is absent unless a case puts its stub there.
bin="$scratch/bin"
mkdir -p "$bin"
for tool in bash true grep sort env cat sed awk dirname mkdir rm mktemp sleep seq nproc ls; do
  ln -s "$(type -P "$tool")" "$bin/$tool"
done
stub() {
  printf '#!/bin/bash\n%s\n' "$2" >"$bin/$1"
  chmod +x "$bin/$1"
}
# Installed unless named in $MISSING; every apt-get and sudo call goes to $LOG.
stub dpkg-query 'for p in $MISSING; do [ "$p" = "${!#}" ] && exit 1; done; printf "install ok installed"'
stub id '[ "$1" = -u ] && echo "$FAKE_UID"'
stub apt-get 'echo "apt-get $*" >>"$LOG"'
sudo_stub='echo "sudo $*" >>"$LOG"
[ "$1" = -n ] && shift
[ "$SUDO_ASKS" = 1 ] && { echo "sudo: a password is required" >&2; exit 1; }
exec "$@"'

# Runs setup.sh with the arguments; its standard error goes to $scratch/err.
run_setup() {
  : >"$scratch/log"
  env -i PATH="$bin" LOG="$scratch/log" MISSING="$missing" FAKE_UID="$uid" SUDO_ASKS="$asks" \
    /bin/bash "$repo/scripts/setup.sh" "$@" 2>"$scratch/err"
}

# uid, sudo (none, asks, free), missing packages, expected status, expected calls.
cases=(
  "1000|none|file appstream|1|"
  "1000|asks|file appstream|1|sudo -n true"
  "1000|free|file appstream|0|sudo -n true;sudo -n env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=600 update;apt-get -q -o DPkg::Lock::Timeout=600 update;sudo -n env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=600 install -y appstream file;apt-get -q -o DPkg::Lock::Timeout=600 install -y appstream file"
  "0|none|file appstream|0|apt-get -q -o DPkg::Lock::Timeout=600 update;apt-get -q -o DPkg::Lock::Timeout=600 install -y appstream file"
  "1000|none||0|"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r uid sudo missing status calls <<<"$entry"
  rm -f "$bin/sudo"
  asks=0
  case "$sudo" in
  asks) asks=1 && stub sudo "$sudo_stub" ;;
  free) stub sudo "$sudo_stub" ;;
  esac
  got=0
  run_setup test || got=$?
  [ "$got" = "$status" ] || fail "uid $uid, sudo $sudo, missing '$missing': status $got, not $status"
  [ "$(tr '\n' ';' <"$scratch/log" | sed 's/;$//')" = "$calls" ] ||
    fail "uid $uid, sudo $sudo, missing '$missing': calls $(cat "$scratch/log")"
  if [ "$status" = 1 ]; then
    # Stopped before it began: the packages and the command that installs them are named.
    grep -qF "missing: appstream file" "$scratch/err" &&
      grep -qF "apt-get install -y appstream file" "$scratch/err" ||
      fail "uid $uid, sudo $sudo: the message does not name the packages and command: $(cat "$scratch/err")"
  fi
done
rm -f "$bin/sudo"

missing="" uid=0 asks=0
status=0
run_setup nonsense || status=$?
[ "$status" = 2 ] || fail "an unknown purpose gives status $status, not 2"

# The run command: packages for building first; the demo server's only when it starts the
# demo, and with one apt-get update for both. It runs in a copy of the scripts, with stubs
# for the build, the demo server and the program.
tree="$scratch/tree"
mkdir -p "$tree/scripts" "$tree/build"
cp "$repo/scripts/run.sh" "$repo/scripts/setup.sh" "$repo/scripts/greeting.sh" "$tree/scripts/"
stub cmake ':'
printf '#!/bin/bash\necho "port 6600"\nexec sleep 30\n' >"$tree/scripts/demo-server.sh"
printf '#!/bin/bash\necho "korvo $*"\n' >"$tree/build/korvo"
chmod +x "$tree/build/korvo"
run_command() {
  : >"$scratch/log"
  env -i PATH="$bin" LOG="$scratch/log" MISSING="cmake mopidy" FAKE_UID=0 \
    XDG_CONFIG_HOME="$scratch/config" QT_QPA_PLATFORM=offscreen \
    /bin/bash "$tree/scripts/run.sh" >"$scratch/out" 2>"$scratch/err"
}
install_calls() {
  grep -c "^apt-get.* $1$" "$scratch/log" || true
}

mkdir -p "$scratch/config/Lumeth"
printf '[Host]\nhostname=192.0.2.1\nport=6600\n' >"$scratch/config/Lumeth/korvo.conf"
run_command || fail "the run command with a server of the user's own failed: $(cat "$scratch/err")"
grep -q mopidy "$scratch/log" && fail "the run command installs the demo server for a user's own server"
[ "$(install_calls "install -y cmake")" = 1 ] || fail "the run command did not install the build's packages"
grep -q '^korvo' "$scratch/out" || fail "the run command did not start korvo"

if source "$repo/scripts/greeting.sh" && mpd_greets 6600 1; then
  echo "skipped: an MPD server answers on 127.0.0.1:6600, where the run command would start the demo" >&2
else
  rm -f "$scratch/config/Lumeth/korvo.conf"
  run_command || fail "the run command with the demo failed: $(cat "$scratch/err")"
  [ "$(install_calls update)" = 1 ] || fail "the run command updated apt's lists more than once"
  [ "$(install_calls "install -y mopidy")" = 1 ] ||
    fail "the run command did not install the demo server's packages: $(cat "$scratch/log")"
  grep -q "demo server plays" "$scratch/err" || fail "the demo was not started: $(cat "$scratch/err")"
fi

# The package command in a copy of the repository, whose build-package folder was set up for
# the original: the folder is started afresh, and one set up for the copy itself is kept.
# The stubbed cmake records whether the folder's old contents were still there.
package_tree="$scratch/package-tree"
mkdir -p "$package_tree/scripts"
cp "$repo/scripts/package.sh" "$repo/scripts/setup.sh" "$package_tree/scripts/"
stub cmake 'if [ "$1" = -S ]; then
  [ -e build-package/old ] && echo "configure over the old folder" >>"$LOG" || echo "configure afresh" >>"$LOG"
  mkdir -p build-package
fi'
stub cpack ': >korvo_0.1.0_test.deb'
run_package() {
  : >"$scratch/log"
  env -i PATH="$bin" LOG="$scratch/log" MISSING="" FAKE_UID=0     /bin/bash "$package_tree/scripts/package.sh" >"$scratch/out" 2>"$scratch/err"
}
real_tree=$(cd "$package_tree" && pwd -P)
for cached in "/elsewhere|afresh" "$real_tree|over the old folder"; do
  IFS='|' read -r cached_dir expected <<<"$cached"
  rm -rf "$package_tree/build-package"
  mkdir -p "$package_tree/build-package"
  touch "$package_tree/build-package/old"
  printf 'CMAKE_CACHEFILE_DIR:INTERNAL=%s/build-package\nCMAKE_HOME_DIRECTORY:INTERNAL=%s\n' \
    "$cached_dir" "$cached_dir" >"$package_tree/build-package/CMakeCache.txt"
  run_package || fail "the package command with a cache of $cached_dir failed: $(cat "$scratch/err")"
  grep -qxF "configure $expected" "$scratch/log" ||
    fail "with a cache of $cached_dir the package command did not configure $expected: $(cat "$scratch/log")"
  grep -qx "build-package/korvo_0.1.0_test.deb" "$scratch/out" ||
    fail "the package command did not print the package's path: $(cat "$scratch/out")"
done

[ "$failures" -eq 0 ] || exit 1
echo "test_scripts: all cases pass"
