#!/usr/bin/env bash
# Builds and runs the suite under AddressSanitizer or ThreadSanitizer.
# Usage: scripts/sanitize.sh address|thread [ctest arguments...]
#   address: builds everything with clang under AddressSanitizer + UndefinedBehaviorSanitizer
#            (and the fuzz targets beside it) in build-asan/, and runs the whole suite.
#   thread:  builds the audio library's, the playback controller's and the playlist save
#            tests under ThreadSanitizer in build-tsan/, and runs them.
# Every report ends its process, so the test fails. As in the plain suite, only a failing test
# that drives a program under Xvfb gets one more run (scripts/run-tests.sh). Known reports of
# third-party libraries are suppressed by the files in tests/sanitizers/ (never one in our
# own code).
# scripts/fuzz.sh uses --cmake-args and --environment to share build-asan.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
supp="$top/tests/sanitizers"

cmake_args() {
    case "$1" in
        address) echo "-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVESK_SANITIZE=address;undefined -DVESK_FUZZ=ON" ;;
        thread) echo "-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVESK_SANITIZE=thread" ;;
        *) echo "sanitize.sh: address or thread" >&2; return 1 ;;
    esac
}

environment() {
    case "$1" in
        address)
            echo "export ASAN_OPTIONS='halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:suppressions=$supp/asan.supp'"
            echo "export LSAN_OPTIONS='suppressions=$supp/lsan.supp:print_suppressions=0'"
            echo "export UBSAN_OPTIONS='halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp'" ;;
        thread)
            echo "export TSAN_OPTIONS='halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp'" ;;
        *) echo "sanitize.sh: address or thread" >&2; return 1 ;;
    esac
}

case "${1:-}" in
    --cmake-args) cmake_args "${2:-}"; exit ;;
    --environment) environment "${2:-}"; exit ;;
esac

mode="${1:-}"
shift || true
"$top/scripts/install-deps.sh"
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
case "$mode" in
    address)
        build="${VESK_ASAN_BUILD_DIR:-$top/build-asan}"
        VESK_BUILD_DIR="$build" VESK_CMAKE_ARGS="$(cmake_args address)" "$top/scripts/configure.sh"
        eval "$(environment address)"
        cd "$build"
        "$top/scripts/run-tests.sh" "$@" ;;
    thread)
        build="${VESK_TSAN_BUILD_DIR:-$top/build-tsan}"
        # The threaded code: the audio library (mixer, rings, decode worker, output), the
        # controller driving it, and the playlist's save thread.
        tests=(sound_api_test sound_playback_test sound_bad_input_test sound_decoder_test
               sound_source_test sound_heard_levels_test sound_hand_over_test sound_fade_test
               sound_free_test sound_rate_conversion_test sound_format_level_test
               sound_pulse_test channel_times_test playback_controller_test playlist_pls_test)
        VESK_BUILD_DIR="$build" VESK_CMAKE_ARGS="$(cmake_args thread)" \
            "$top/scripts/configure.sh" --target "${tests[@]}"
        eval "$(environment thread)"
        labels="^($(IFS='|'; echo "${tests[*]}"))\$"
        # These count the wake-ups of every other thread of the process, and the checker's
        # own background thread wakes ten times a second: they run in the other two builds.
        wakeups='^SoundTest\.(NoThreadWakesWhileNothingPlays|InItsLastBlockAChannelPausesStopsPlaysAgainAndFrees)'
        cd "$build"
        "$top/scripts/run-tests.sh" -L "$labels" -E "$wakeups" "$@" ;;
    *) echo "usage: sanitize.sh address|thread [ctest arguments...]" >&2; exit 2 ;;
esac
