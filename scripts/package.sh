#!/usr/bin/env bash
# Sets up, builds korvo in Release (in build-package) and makes its Debian package with
# CPack; the package's dependencies are computed from the program's libraries. Prints the
# path of the package, build-package/korvo_<version>_<architecture>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh package
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DKORVO_TESTS=OFF -DKORVO_BENCH=OFF >/dev/null
cmake --build build-package -j "$(nproc)" --target korvo
rm -f build-package/korvo_*.deb
(cd build-package && cpack -G DEB >/dev/null)
ls build-package/korvo_*.deb
