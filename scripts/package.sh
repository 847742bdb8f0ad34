#!/usr/bin/env bash
# Builds the Debian package: installs what is missing, builds, then `cpack -G DEB` in build/.
# The package lands in build/ (vesk_<version>_<arch>.deb); its dependencies come from the
# libraries the programs link (dpkg-shlibdeps). Install it with
#     sudo apt install ./build/vesk_*.deb
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VESK_BUILD_DIR:-$top/build}"
"$top/scripts/install-deps.sh"
"$top/scripts/configure.sh" --target vesk typebind vesk-errordialog vesk-video vesk_man_pages
cd "$build"
cpack -G DEB
