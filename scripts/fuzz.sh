#!/usr/bin/env bash
# Builds the fuzz targets and runs each on its seeds for a while; fails when one finds something.
# Usage: scripts/fuzz.sh [seconds] [target...]
# Builds the fuzz targets (clang, address and undefined behaviour checks) into build-asan/,
# the sanitizer build folder, and runs each for the given time (default 60 s) on the seeds
# taken from tests/fixtures. What a run finds lands in tests/fuzz/crashes/<target>-*: turn
# it into a fixture and a test of the ordinary suite once the reader is fixed.
# Fails when any target found something.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
build="${VESK_FUZZ_BUILD_DIR:-$top/build-asan}"
fixtures="$top/tests/fixtures"
crashes="$top/tests/fuzz/crashes"

"$top/scripts/install-deps.sh"
VESK_BUILD_DIR="$build" VESK_CMAKE_ARGS="$("$top/scripts/sanitize.sh" --cmake-args address)" \
    "$top/scripts/configure.sh" --target vesk_fuzzers vesk-linetable
eval "$("$top/scripts/sanitize.sh" --environment address)"
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(fuzz_pls fuzz_m3u fuzz_registry_store fuzz_sound_memory fuzz_sound_file
             fuzz_channel_title fuzz_avi_clip fuzz_gif fuzz_line_file fuzz_smtp_reply
             fuzz_video_probe)
fi

# Fills $1 with the seeds of target $2.
seed() {
    local dir="$1" target="$2" f
    rm -rf "$dir" && mkdir -p "$dir"
    case "$target" in
        fuzz_pls) cp "$fixtures"/playlist/*.pls "$dir" ;;
        fuzz_m3u) cp "$fixtures"/playlist/*.m3u "$dir" ;;
        fuzz_registry_store) cp "$fixtures"/registry/*.reg "$dir" ;;
        fuzz_sound_memory|fuzz_sound_file)
            for f in "$fixtures"/audio/* "$fixtures"/playlist/* "$fixtures"/playback/*; do
                case "$f" in *.sh|*.py|*.pls|*.m3u|*.avi) ;; *) cp "$f" "$dir" ;; esac
            done ;;
        fuzz_channel_title)
            # The input is the ID3v1 block: the last 128 bytes of the tagged files.
            for f in tagged blanktag longtag; do
                tail -c 128 "$fixtures/playlist/$f.mp3" > "$dir/$f.tag"
            done ;;
        fuzz_avi_clip) cp "$top"/src/skin/assets/avi/*.avi "$fixtures"/playlist/clip.avi "$dir" ;;
        fuzz_gif) cp "$top"/src/skin/assets/gif/*.gif "$fixtures"/gadgets/*.gif "$dir" ;;
        fuzz_line_file)
            # A real line file: the one of the line table tool itself.
            "$build/bin/vesk-linetable" --source-root "$top/" "$build/bin/vesk-linetable" \
                "$dir/vesk-linetable.lines" ;;
        fuzz_smtp_reply) cp "$fixtures"/errors/smtp-*.txt "$dir" ;;
        fuzz_video_probe) cp "$fixtures"/video/*.avi "$fixtures"/playlist/clip.avi "$dir" ;;
        *) echo "unknown fuzz target: $target" >&2; return 1 ;;
    esac
}

mkdir -p "$crashes"
failed=()
for target in "${targets[@]}"; do
    seeds="$build/fuzz/seeds/$target"
    corpus="$build/fuzz/corpus/$target"
    seed "$seeds" "$target"
    mkdir -p "$corpus"
    echo "== $target: ${seconds} s"
    extra=()
    # LeakSanitizer's per-input check stops every thread; GStreamer's come and go so fast that
    # the check itself crashes now and then. The video engine's leaks are left to the
    # sanitized suite, whose processes check once, at exit.
    [ "$target" = fuzz_video_probe ] && extra=(-detect_leaks=0)
    # The video probe waits up to 4 s for a preroll; anything past 30 s is a hang.
    if ! "$build/fuzz/$target" "$corpus" "$seeds" \
            -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
            -artifact_prefix="$crashes/$target-" -print_final_stats=1 "${extra[@]}" \
            > "$build/fuzz/$target.log" 2>&1; then
        failed+=("$target")
        tail -n 60 "$build/fuzz/$target.log"
    else
        grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|^Done' "$build/fuzz/$target.log" || true
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz targets that found something: ${failed[*]} (inputs under $crashes)" >&2
    exit 1
fi
