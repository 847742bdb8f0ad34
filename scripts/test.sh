#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/scripts/install-deps.sh"
"$top/scripts/configure.sh"
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
cd "${VESK_BUILD_DIR:-$top/build}"
# Tests that drive real programs on a private X server can lose a race with a loaded machine;
# each failing test gets one more run, and fails the suite if that one fails too.
ctest --output-on-failure -j "${VESK_JOBS:-2}" --repeat until-pass:2 "$@"
