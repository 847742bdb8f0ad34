#!/usr/bin/env bash
# Times the real player's first window, launch to the MapNotify of its main window, for one or
# more builds side by side (interleaved run by run), and prints each build's median (min-max).
# Every run has fresh HOME, XDG and runtime folders, SDL_AUDIODRIVER=dummy and the real
# animations; no file is given. Also reports the CPU the process had used at that map and, when
# --mp3 is given, the peak memory (VmHWM) of a second start that plays that file for --play-s.
#
#   first-window-bench.sh [--runs N] [--mp3 FILE] [--play-s S] BIN_FOLDER...
#
# Each BIN_FOLDER holds vesk, vesk-errordialog and bench_player_probe (a build with
# -DVESK_BENCH=ON, e.g. build-bench/bin).
set -u -o pipefail
export LC_ALL=C

HERE=$(cd "$(dirname "$0")" && pwd)

RUNS=7
MP3=""
PLAY_S=6
BINS=()
while (($#)); do
    case $1 in
        --runs) RUNS=$2; shift ;;
        --mp3) MP3=$2; shift ;;
        --play-s) PLAY_S=$2; shift ;;
        -h|--help) sed -n '2,/^set -u/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) BINS+=("$(cd "$1" && pwd)") || exit 2 ;;
    esac
    shift
done

die() { echo "first-window-bench.sh: $*" >&2; exit 2; }
((${#BINS[@]})) || die "no build folder given"
command -v Xvfb >/dev/null && command -v xdpyinfo >/dev/null || die "missing Xvfb or xdpyinfo"
for bin in "${BINS[@]}"; do
    for exe in vesk vesk-errordialog bench_player_probe; do
        [[ -x $bin/$exe ]] || die "missing $bin/$exe"
    done
done

WORK=$(mktemp -d /tmp/vesk-first-window.XXXXXX)
XVFB_PID=""
cleanup() {
    if [[ -n $XVFB_PID ]]; then kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null; fi
    rm -rf "$WORK"
}
trap cleanup EXIT

# shellcheck source=xvfb.sh
source "$HERE/xvfb.sh"

# Runs a command with the player's environment in a fresh home.
in_fresh_home() {
    local home
    home=$(mktemp -d "$WORK/home.XXXXXX")
    mkdir -p "$home/config" "$home/data" "$home/cache" "$home/runtime" "$home/tmp"
    chmod 700 "$home/runtime"
    env -u VESK_ANIMATION_SCALE HOME="$home" XDG_CONFIG_HOME="$home/config" \
        XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" \
        TMPDIR="$home/tmp" SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb "$@"
    rm -rf "$home"
}

first_window() { # bin -> "ms cpu_ms"
    local line
    line=$(in_fresh_home "$1/bench_player_probe" --windows 1 --quiet-ms 300 --timeout 30 \
        -- "$1/vesk")
    sed -n 's/.*window1_ms=\([0-9.]*\).*window1_cpu_ms=\([0-9]*\).*/\1 \2/p' <<<"$line"
}

peak_playing_kb() { # bin -> VmHWM in kB after PLAY_S seconds of the MP3
    in_fresh_home bash -c '"$1/vesk" "$2" >/dev/null 2>&1 & pid=$!; sleep "$3"
        awk "/VmHWM/ {print \$2}" /proc/$pid/status; kill $pid; wait $pid 2>/dev/null' _ \
        "$1" "$MP3" "$PLAY_S"
}

stats() { # numbers on stdin -> "median (min-max)"
    sort -n | awk '{v[NR] = $1} END {
        if (!NR) { print "-"; exit }
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%g (%g-%g)\n", m, v[1], v[NR] }'
}

start_xvfb "$WORK/xvfb.log"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
for run in $(seq "$RUNS"); do
    for i in "${!BINS[@]}"; do
        read -r ms cpu < <(first_window "${BINS[$i]}")
        echo "$ms" >>"$WORK/ms.$i"
        echo "$cpu" >>"$WORK/cpu.$i"
        echo "  run $run, ${BINS[$i]}: first window ${ms} ms, CPU ${cpu} ms" >&2
        sleep 0.5
    done
done
if [[ -n $MP3 ]]; then
    for run in 1 2 3; do
        for i in "${!BINS[@]}"; do peak_playing_kb "${BINS[$i]}" >>"$WORK/hwm.$i"; done
    done
fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
for i in "${!BINS[@]}"; do
    echo "${BINS[$i]}"
    echo "  first window (ms):          $(stats <"$WORK/ms.$i")"
    echo "  CPU until then (ms):        $(stats <"$WORK/cpu.$i")"
    [[ -n $MP3 ]] && echo "  VmHWM playing the MP3 (kB): $(stats <"$WORK/hwm.$i")"
done
