#!/usr/bin/env bash
# CPU time of the player showing a video against GStreamer's own playbin showing the same file.
# Both show it in an X window with the same picture size, on one private Xvfb, rounds
# interleaved.
#
#   bench/video/play-cpu-bench.sh [--runs N] [--seconds S] [--work DIR] [--player PATH]
#
# Both play a 640 x 360, 25 frames/s MPEG-4 AVI with MP3 sound (made once with ffmpeg) into
# the same audio sink (a synchronised fakesink), so only the picture path and the programs
# differ. The player's picture is 638 x 358 (its display is the window less its frame), so
# playbin scales to that size too. CPU is utime + stime of the whole process from /proc,
# read after a warm-up and again `seconds` later.
set -euo pipefail

runs=3
seconds=20
warmup=5
work=/tmp/vesk-bench-video
player=build/bin/vesk
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs=$2; shift 2 ;;
        --seconds) seconds=$2; shift 2 ;;
        --work) work=$2; shift 2 ;;
        --player) player=$2; shift 2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
player=$(realpath "$player")
mkdir -p "$work"
video="$work/play-640x360.avi"
if [ ! -f "$video" ]; then
    ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=s=640x360:r=25:d=90" \
        -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=90" \
        -c:v mpeg4 -q:v 4 -c:a libmp3lame -b:a 128k -ac 2 "$video"
fi
uri="file://$video"
ticks=$(getconf CLK_TCK)

rm -f "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
children=()
cleanup() {
    for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"

# utime + stime of all threads of a process, in milliseconds.
cpu_ms() { awk -v hz="$ticks" '{ printf "%d\n", ($14 + $15) * 1000 / hz }' "/proc/$1/stat"; }

# Runs a command (it must exec, so that its process is the one measured), lets it warm up,
# and prints the CPU milliseconds it used over `seconds`.
measure() {
    "$@" >/dev/null 2>&1 &
    local pid=$!
    children+=("$pid")
    sleep "$warmup"
    local before after
    before=$(cpu_ms "$pid")
    sleep "$seconds"
    after=$(cpu_ms "$pid")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo $((after - before))
}

run_player() {
    local home
    home=$(mktemp -d "$work/home.XXXXXX")
    mkdir -m 0700 "$home/runtime"
    exec env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" \
        QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy VESK_VIDEO_AUDIOSINK="fakesink sync=true" \
        "$player" "$video"
}

run_playbin() {
    exec gst-launch-1.0 -q playbin uri="$uri" \
        video-sink="videoscale ! video/x-raw,width=638,height=358 ! ximagesink" \
        audio-sink="fakesink sync=true"
}

player_ms=()
playbin_ms=()
for round in $(seq "$runs"); do
    player_ms+=("$(measure run_player)")
    playbin_ms+=("$(measure run_playbin)")
    echo "round $round: player ${player_ms[-1]} ms, playbin ${playbin_ms[-1]} ms per ${seconds} s"
done

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
p=$(median "${player_ms[@]}")
g=$(median "${playbin_ms[@]}")
echo "median: player $p ms, playbin $g ms per ${seconds} s; ratio $(awk -v a="$p" -v b="$g" 'BEGIN { printf "%.2f", a / b }')"
