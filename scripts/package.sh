#!/usr/bin/env bash
# Sets up, builds korvo in Release (in build-package) and makes its Debian package with
# CPack; the package's dependencies are computed from the program's libraries. Prints the
# path of the package, build-package/korvo_<version>_<architecture>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh package
# A build folder that CMake set up for another place, such as the one a copy of the
# repository (cp -a) brings along, names that place in its cache, and CMake refuses it:
# such a folder is started afresh.
here=$(pwd -P)
cache=build-package/CMakeCache.txt
if [ -f "$cache" ] && ! { grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$here" "$cache" &&
  grep -qxF "CMAKE_CACHEFILE_DIR:INTERNAL=$here/build-package" "$cache"; }; then
  rm -rf build-package
fi
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DKORVO_TESTS=OFF -DKORVO_BENCH=OFF >/dev/null
cmake --build build-package -j "$(nproc)" --target korvo
rm -f build-package/korvo_*.deb
(cd build-package && cpack -G DEB >/dev/null)
ls build-package/korvo_*.deb
