#!/usr/bin/env bash
# Checks what korvo installs, in a scratch folder; nothing is installed on the machine.
#
# Usage: tests/install/check.sh tree|package BUILD_DIR
#
#   tree     installs the build with `cmake --install --prefix` into a scratch prefix
#   package  builds the Debian package with CPack into a scratch folder, checks its
#            metadata and contents, installs and removes it in a scratch dpkg root, and
#            extracts it with dpkg-deb -x
#
# Either way the files must be exactly those expected, the desktop entry and the metainfo
# must validate, and the program started from the entry's Exec and Path must read its icons.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mode=${1:-}
build=$(cd "${2:-build}" && pwd)
app_id=org.lumeth.korvo
scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvo-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "check: $*" >&2
  exit 1
}

# Every file below the prefix, relative to it.
expected_files() {
  printf '%s\n' \
    bin/korvo \
    "share/applications/$app_id.desktop" \
    "share/icons/hicolor/scalable/apps/$app_id.svg" \
    "share/metainfo/$app_id.metainfo.xml"
  for icon in media-playback-pause media-playback-start media-playback-stop \
    media-playlist-current media-playlist-none media-skip-backward media-skip-forward \
    audio-headphones; do
    echo "share/korvo/pics/korvo/icons/$icon"
  done
  for language in de fr; do
    echo "share/korvo/translations/korvo_$language.qm"
  done
}

check_files() {
  local listed=$1
  if ! diff -u <(expected_files | sort) <(sort "$listed"); then
    fail "the installed files differ from the expected ones (- expected, + installed)"
  fi
}

# The entry: valid, and naming the program and data folder of the prefix.
check_entry() {
  local entry=$1 prefix=$2
  desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
  local want
  for want in "Exec=$prefix/bin/korvo" "Path=$prefix/share/korvo" "Icon=$app_id" \
    "Categories=AudioVideo;Audio;Player;Qt;" "X-Purism-FormFactor=Workstation;Mobile;" \
    "X-KDE-FormFactors=desktop;tablet;handset;"; do
    grep -qxF "$want" "$entry" || fail "$entry lacks the line $want"
  done
}

check_metainfo() {
  local metainfo=$1
  appstreamcli validate --no-net --pedantic "$metainfo" ||
    fail "appstreamcli rejects $metainfo"
  local want
  for want in "<control>touch</control>" "<control>keyboard</control>" \
    "<control>pointing</control>" '<display_length compare="ge">' \
    "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" \
    "/docs/korvo-playing.png</image>" "/docs/korvo-collection.png</image>"; do
    grep -qF "$want" "$metainfo" || fail "$metainfo lacks $want"
  done
}

check_tree() {
  local prefix="$scratch/prefix"
  cmake --install "$build" --prefix "$prefix" >/dev/null
  (cd "$prefix" && find . -type f -printf '%P\n') >"$scratch/files"
  check_files "$scratch/files"
  check_entry "$prefix/share/applications/$app_id.desktop" "$prefix"
  check_metainfo "$prefix/share/metainfo/$app_id.metainfo.xml"
  python3 "$here/launch_entry.py" "$prefix/share/applications/$app_id.desktop"
}

# A field of the package's control file must hold each of the given words.
check_field() {
  local deb=$1 field=$2 value
  shift 2
  value=$(dpkg-deb -f "$deb" "$field")
  for want in "$@"; do
    case ", $value," in *", $want"[\ ,]*) ;; *) fail "$field of the package lacks $want: $value" ;; esac
  done
}

check_package() {
  (cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -G DEB >/dev/null)
  local debs=("$scratch"/korvo_*.deb)
  [ -f "${debs[0]}" ] || fail "cpack made no package"
  local deb=${debs[0]}
  [ "$(dpkg-deb -f "$deb" Package)" = korvo ] || fail "the package is not named korvo"
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] ||
    fail "the package's architecture is not the machine's"
  # Computed from the program's libraries, and the SVG plugins that read the icons.
  check_field "$deb" Depends libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libqt6multimedia6 gstreamer1.0-plugins-base
  # Qt's translations of the standard buttons, and its platform plugin for phone shells.
  check_field "$deb" Recommends qt6-translations-l10n qt6-wayland gstreamer1.0-plugins-good gstreamer1.0-libav

  dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./usr/||p' | grep -v -e '/$' -e '^$' >"$scratch/files"
  check_files "$scratch/files"
  # Nothing runs on installing or removing it: only the control file and the checksums.
  local control
  control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -v '^\./$' | sort | tr '\n' ' ')
  [ "$control" = "./control ./md5sums " ] || fail "the package has maintainer scripts: $control"

  # Installed and removed again in a dpkg root of its own, it leaves no file behind.
  local root="$scratch/dpkgroot" admin="$scratch/dpkgroot/var/lib/dpkg"
  mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
  touch "$admin/status" "$admin/available"
  local dpkg=(dpkg "--root=$root" --log=/dev/null --force-depends --force-not-root)
  "${dpkg[@]}" -i "$deb" >/dev/null 2>&1 || fail "dpkg cannot install the package"
  [ -x "$root/usr/bin/korvo" ] || fail "the installed package has no program"
  "${dpkg[@]}" -r korvo >/dev/null || fail "dpkg cannot remove the package"
  [ ! -e "$root/usr" ] || fail "removing the package leaves $(cd "$root" && find usr | head -n 5)"

  local tree="$scratch/extracted"
  dpkg-deb -x "$deb" "$tree"
  check_entry "$tree/usr/share/applications/$app_id.desktop" /usr
  check_metainfo "$tree/usr/share/metainfo/$app_id.metainfo.xml"
  python3 "$here/launch_entry.py" "$tree/usr/share/applications/$app_id.desktop" "$tree"
  echo "check: $(basename "$deb"), $(stat -c %s "$deb") bytes: Depends: $(dpkg-deb -f "$deb" Depends)"
}

case "$mode" in
tree) check_tree ;;
package) check_package ;;
*) echo "usage: $0 tree|package BUILD_DIR" >&2; exit 2 ;;
esac
