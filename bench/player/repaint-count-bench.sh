#!/usr/bin/env bash
# Wake-ups per thread, X requests written and instructions of the real player while it plays.
#
# Load-independent figures of the repaint path, for a machine too busy for timings: runs the
# player (any build) under its own Xvfb with SDL's dummy audio driver, playing an MP3 made once
# with sox and lame, and prints after a settle time, over SECS seconds:
#   - each thread's voluntary context switches per second and its CPU (ms);
#   - then, for 10 s under strace -f, the counts of poll, writev (X requests the Xlib/xcb
#     connection flushes: one or two per compose of a window) and the other calls listed.
# With --callgrind the player runs under callgrind instead (--fair-sched=yes), its counters
# zeroed after SETTLE seconds (start-up under callgrind is slow: 60 s) and dumped SECS
# seconds later; callgrind_annotate --inclusive=yes of the dump gives the instructions of
# RunLoopPass, MeterPaint and the others with their call counts. Under callgrind the main
# thread falls behind real time, so compare instructions per call, not whole-run totals.
#
# Usage: bench/player/repaint-count-bench.sh [--bin DIR] [--secs S] [--settle S] [--display :N]
#                                            [--work DIR] [--callgrind]

set -u -o pipefail
export LC_ALL=C

HERE=$(cd "$(dirname "$0")" && pwd)
REPO=$(cd "$HERE/../.." && pwd)
BIN=$REPO/build/bin
SECS=20
SETTLE=4
DISPLAY_NUMBER=:71
WORK=/tmp/vesk-bench-repaint
CALLGRIND=0

while (($#)); do
    case $1 in
        --bin) BIN=$2; shift ;;
        --secs) SECS=$2; shift ;;
        --settle) SETTLE=$2; shift ;;
        --display) DISPLAY_NUMBER=$2; shift ;;
        --work) WORK=$2; shift ;;
        --callgrind) CALLGRIND=1 ;;
        -h|--help) sed -n '2,/^set -u/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "repaint-count-bench.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift
done

die() { echo "repaint-count-bench.sh: $*" >&2; exit 2; }
for tool in sox lame Xvfb strace; do command -v "$tool" >/dev/null || die "missing $tool"; done
[[ -x $BIN/vesk ]] || die "missing $BIN/vesk"
mkdir -p "$WORK" || die "cannot create $WORK"
MP3=$WORK/long.mp3
if [[ ! -s $MP3 ]]; then
    sox -m -v 0.6 "|sox -n -r 44100 -c 2 -b 16 -t wav - synth 90 sine 110-880 sine 165-1320 tremolo 2 60" \
        -v 0.25 "|sox -n -r 44100 -c 2 -b 16 -t wav - synth 90 pinknoise pinknoise" \
        "$WORK/long.wav" 2>/dev/null || die "sox failed"
    lame --quiet -b 192 "$WORK/long.wav" "$MP3" || die "lame failed"
fi

Xvfb "$DISPLAY_NUMBER" -screen 0 1280x1024x24 -noreset >/dev/null 2>&1 &
XVFB=$!
HOME_DIR=$(mktemp -d)
cleanup() { kill "$XVFB" 2>/dev/null; rm -rf "$HOME_DIR"; }
trap cleanup EXIT
sleep 1
export DISPLAY=$DISPLAY_NUMBER HOME=$HOME_DIR XDG_RUNTIME_DIR=$HOME_DIR SDL_AUDIODRIVER=dummy

if ((CALLGRIND)); then
    valgrind --tool=callgrind --fair-sched=yes --callgrind-out-file="$WORK/callgrind.%p" \
        "$BIN/vesk" "$MP3" >"$WORK/callgrind.log" 2>&1 &
    PLAYER=$!
    sleep "$SETTLE"
    callgrind_control -z "$PLAYER" >/dev/null
    sleep "$SECS"
    callgrind_control -d "$PLAYER" >/dev/null
    sleep 2
    kill "$PLAYER"; wait "$PLAYER" 2>/dev/null
    echo "dumps (the one ending in .1 is the window):"
    ls "$WORK"/callgrind.*[0-9]* 2>/dev/null
    exit 0
fi

"$BIN/vesk" "$MP3" >"$WORK/player.log" 2>&1 &
PLAYER=$!
sleep "$SETTLE"
# One line per thread: id, name, voluntary context switches, utime + stime in ticks.
threads() {
    for task in "/proc/$PLAYER"/task/*; do
        printf '%s %s %s %s\n' "${task##*/}" "$(tr ' ' _ <"$task/comm")" \
            "$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status")" \
            "$(sed 's/.*) //' "$task/stat" | awk '{print $12 + $13}')"
    done | sort
}
threads >"$WORK/threads-before"
sleep "$SECS"
threads >"$WORK/threads-after"
TICK_MS=$((1000 / $(getconf CLK_TCK)))
echo "thread          wake-ups/s  CPU ms per $SECS s"
join "$WORK/threads-before" "$WORK/threads-after" |
    awk -v secs="$SECS" -v tick="$TICK_MS" \
        '{printf "%-15s %10.1f  %d\n", $2, ($6 - $3) / secs, ($7 - $4) * tick}'
timeout 10 strace -f -p "$PLAYER" -e trace=poll,writev,write,recvmsg,futex -c \
    -o "$WORK/strace.txt" >/dev/null 2>&1
echo "system calls of all threads in 10 s:"
sed -n '1,12p' "$WORK/strace.txt"
kill "$PLAYER"; wait "$PLAYER" 2>/dev/null
