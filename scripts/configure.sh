#!/usr/bin/env bash
# Configures and builds the project into build/ with Ninja.
# A build folder is configured once; arguments given in VESK_CMAKE_ARGS configure it again
# with them.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VESK_BUILD_DIR:-$top/build}"
if [ ! -f "$build/build.ninja" ] || [ -n "${VESK_CMAKE_ARGS:-}" ]; then
    # Word splitting is wanted: the variable holds several arguments.
    # shellcheck disable=SC2086
    cmake -S "$top" -B "$build" -G Ninja ${VESK_CMAKE_ARGS:-}
fi
cmake --build "$build" -j "${VESK_JOBS:-2}" "$@"
