#!/usr/bin/env bash
# Times the real player adding 1,000 MP3 files given on its command line.
#
# Makes 1,000 short MP3 files once (2-4 s two-tone chords, ID3 tags, lame 128 kbit/s) in
# WORK/many, starts its own Xvfb, and runs the player, built with -DVESK_BENCH=ON, under
# bench_player_probe: once with all 1,000 files on its command line and once with the first
# file alone, alternating, RUNS times each. Every run gets fresh HOME, XDG and temporary
# folders and SDL's dummy audio driver.
#
# The player fills the playlist rows from its command line and then shows the playlist
# window, before its main loop starts; it has no way to say "done", so "all rows shown" is
# taken as: the playlist window (the second top-level window) is mapped and the main thread
# has then used under 10 % of a core for 500 ms. The time and CPU (utime+stime of the whole
# process, from its start) are read at the start of that quiet span. The one-file runs give
# the cost of start-up, greeting and a first track; the difference is the cost of the other
# 999 files.
#
# Usage: bench/player/add-files-bench.sh [--runs N] [--files N] [--work DIR] [--bin DIR]
#   --runs N    runs of each kind (default 5)
#   --files N   how many files to make and add (default 1000)
#   --work DIR  media and logs (default /tmp/vesk-bench-player); media is made once
#   --bin DIR   folder with vesk, vesk-errordialog and bench_player_probe
#               (default: build-bench/bin beside this script's repository)

set -u -o pipefail
export LC_ALL=C

HERE=$(cd "$(dirname "$0")" && pwd)
RUNS=5
WORK=/tmp/vesk-bench-player
BIN=$HERE/../../build-bench/bin
FILE_COUNT=1000

while (($#)); do
    case $1 in
        --runs) RUNS=$2; shift ;;
        --files) FILE_COUNT=$2; shift ;;
        --work) WORK=$2; shift ;;
        --bin) BIN=$2; shift ;;
        -h|--help) sed -n '2,/^set -u/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "add-files-bench.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift
done

die() { echo "add-files-bench.sh: $*" >&2; exit 2; }
for tool in sox lame Xvfb xdpyinfo; do command -v "$tool" >/dev/null || die "missing $tool"; done
BIN=$(cd "$BIN" && pwd) || die "no folder $BIN"
for exe in vesk vesk-errordialog bench_player_probe; do
    [[ -x $BIN/$exe ]] || die "missing $BIN/$exe (build it with -DVESK_BENCH=ON)"
done
mkdir -p "$WORK/many" "$WORK/logs" || die "cannot create $WORK"
WORK=$(cd "$WORK" && pwd)

make_media() {
    [[ -f $WORK/many/.done-$FILE_COUNT ]] && return
    rm -f "$WORK"/many/track_*.mp3
    echo "making $FILE_COUNT MP3 files in $WORK/many (once)" >&2
    seq 1 "$FILE_COUNT" | M=$WORK/many xargs -P "$(nproc)" -n 50 bash -c '
        for i in "$@"; do
            f=$(( 200 + (i * 37) % 1800 )); d=$(( 2 + i % 3 )); n=$(printf %04d "$i")
            t=$M/.tmp_$n.wav
            sox -n -r 44100 -c 2 -b 16 "$t" synth $d sine $f sine $((f * 3 / 2)) fade 0.05 $d 0.3 || exit 1
            lame --quiet -b 128 --tt "Tone $n ($f Hz)" --ta "Bench Artist $((i % 20))" \
                 --tl "Bench Album $((i % 50))" --tn $((i % 12 + 1)) --ty 2024 "$t" "$M/track_$n.mp3" || exit 1
            rm -f "$t"
        done' _ || die "making the MP3 files failed"
    touch "$WORK/many/.done-$FILE_COUNT"
}

XVFB_PID=""
RUN_HOME=""
cleanup() {
    [[ -n $RUN_HOME && -d $RUN_HOME ]] && rm -rf "$RUN_HOME"
    if [[ -n $XVFB_PID ]]; then kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null; fi
}
trap cleanup EXIT

# shellcheck source=xvfb.sh
source "$HERE/xvfb.sh"

# kind run files... -> appends "kind run key=value..." to the results
run_player() {
    local kind=$1 run=$2 line; shift 2
    RUN_HOME=$(mktemp -d /tmp/vesk-bench-home.XXXXXX)
    mkdir -p "$RUN_HOME/config" "$RUN_HOME/data" "$RUN_HOME/cache" "$RUN_HOME/runtime" "$RUN_HOME/tmp"
    chmod 700 "$RUN_HOME/runtime"
    line=$(env -u VESK_ANIMATION_SCALE HOME="$RUN_HOME" XDG_CONFIG_HOME="$RUN_HOME/config" \
        XDG_DATA_HOME="$RUN_HOME/data" XDG_CACHE_HOME="$RUN_HOME/cache" \
        XDG_RUNTIME_DIR="$RUN_HOME/runtime" TMPDIR="$RUN_HOME/tmp" \
        SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb \
        "$BIN/bench_player_probe" --windows 2 --quiet-ms 500 --quiet-share 0.10 \
        --log "$WORK/logs/vesk-$kind-$run.log" -- "$BIN/vesk" "$@")
    rm -rf "$RUN_HOME"; RUN_HOME=""
    echo "$kind $run $line" >>"$RESULTS"
    echo "  $kind run $run: $line" >&2
    sleep 1
}

median() { # key kind -> median of that key over the runs of that kind
    awk -v key="$1" -v kind="$2" '
        $1 == kind && $3 == "ok" {
            for (i = 4; i <= NF; i++) { split($i, kv, "="); if (kv[1] == key) v[++n] = kv[2] + 0 }
        }
        END {
            if (!n) { print "-"; exit }
            for (i = 2; i <= n; i++) { t = v[i]; for (j = i - 1; j >= 1 && v[j] > t; j--) v[j + 1] = v[j]; v[j + 1] = t }
            m = (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
            printf "%.0f (%.0f-%.0f, n=%d)\n", m, v[1], v[n], n
        }' "$RESULTS"
}

pair_difference() { # key -> median over runs of (FILE_COUNT-file run - one-file run of the same round)
    awk -v key="$1" '
        $3 == "ok" {
            for (i = 4; i <= NF; i++) { split($i, kv, "="); if (kv[1] == key) v[$1, $2] = kv[2] + 0 }
            runs[$2] = 1
        }
        END {
            for (r in runs) if ((("many", r) in v) && (("one", r) in v)) d[++n] = v["many", r] - v["one", r]
            if (!n) { print "-"; exit }
            for (i = 2; i <= n; i++) { t = d[i]; for (j = i - 1; j >= 1 && d[j] > t; j--) d[j + 1] = d[j]; d[j + 1] = t }
            m = (n % 2) ? d[(n + 1) / 2] : (d[n / 2] + d[n / 2 + 1]) / 2
            printf "%.0f (%.0f-%.0f, n=%d)\n", m, d[1], d[n], n
        }' "$RESULTS"
}

make_media
mapfile -t FILES < <(find "$WORK/many" -name 'track_*.mp3' | sort)
((${#FILES[@]} == FILE_COUNT)) || die "expected $FILE_COUNT files in $WORK/many, found ${#FILES[@]}"
start_xvfb "$WORK/logs/xvfb.log"
RESULTS=$WORK/results-$(date +%Y%m%d-%H%M%S).txt
: >"$RESULTS"
for ((run = 1; run <= RUNS; run++)); do
    run_player many "$run" "${FILES[@]}"
    run_player one "$run" "${FILES[0]}"
done

echo
echo "Medians (min-max, runs that settled) of $RUNS runs each; times from launch, CPU of the whole process:"
echo
echo "| figure | $FILE_COUNT files | 1 file | difference, paired by round |"
echo "|---|---|---|---|"
for key in window1_ms window2_ms settled_ms cpu_ms cpu_sched_ms main_thread_ms quiet_end_cpu_ms peak_kb; do
    echo "| $key | $(median "$key" many) | $(median "$key" one) | $(pair_difference "$key") |"
done
echo
echo "raw: $RESULTS"
