#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless, in every stage.
# The stages: the suite, then the suite under AddressSanitizer + UndefinedBehaviorSanitizer,
# the threaded code under ThreadSanitizer, and each fuzz target briefly on its seeds. Every
# stage runs; any failure fails the whole. VESK_QUICK=1 runs the suite alone; arguments go to
# its ctest.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

suite() {
    # CI builds with warnings as errors; a build folder of one's own keeps its choice.
    if [ "${CI:-}" = true ]; then
        export VESK_CMAKE_ARGS="-DVESK_WERROR=ON ${VESK_CMAKE_ARGS:-}"
    fi
    "$top/scripts/install-deps.sh" && "$top/scripts/configure.sh" || return 1
    export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
    cd "${VESK_BUILD_DIR:-$top/build}" || return 1
    "$top/scripts/run-tests.sh" "$@"
}

failed=()
stage() {
    local name="$1"
    shift
    echo "==== $name: $(date -u +%H:%M:%S)"
    ("$@") || failed+=("$name")
}

stage "suite" suite "$@"
if [ "${VESK_QUICK:-0}" != 1 ]; then
    stage "address and undefined behaviour" "$top/scripts/sanitize.sh" address
    stage "threads" "$top/scripts/sanitize.sh" thread
    stage "fuzz targets" "$top/scripts/fuzz.sh" "${VESK_CI_FUZZ_SECONDS:-20}"
fi
echo "==== done: $(date -u +%H:%M:%S)"
if [ ${#failed[@]} -gt 0 ]; then
    echo "failed: ${failed[*]}" >&2
    exit 1
fi
