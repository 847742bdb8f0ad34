#!/usr/bin/env bash
# CPU, wake-ups and peak memory of the real player while it plays and while it idles.
#
# Starts its own Xvfb, D-Bus session bus and PulseAudio server whose only sink is a null sink
# (paced in real time, so the player plays at normal speed), and runs the player, built with
# -DVESK_BENCH=ON, from a fresh HOME each run: idle (no file) and playing a 3-minute MP3
# (192 kbit/s), Ogg Vorbis (q6) and XM module given on its command line, RUNS times each,
# interleaved. Each window starts SETTLE seconds after launch (the greeting is over by then)
# and lasts SECS seconds. Media are made once (sox, lame, oggenc, make_modules.py).
#
# Printed per window: CPU of the player (utime+stime, ms per 20 s), its wake-ups per second
# (voluntary context switches of all its threads: each is a thread going to sleep to be woken
# again), the X server's and PulseAudio's CPU (ms per 20 s), whether the player had an
# uncorked PulseAudio stream at the end of the window (idle too), PulseAudio's run time by
# schedstat (ms per 20 s, finer than the clock ticks of its CPU) and wake-ups per second, and
# the player's peak memory (VmHWM, MiB) at the end of the window; then the median of each
# figure per kind. The wake-ups of each thread in the last window of each kind are left in
# WORK/logs/threads-KIND.txt, what is resident at its end (/proc/PID/smaps, summed by mapping)
# in WORK/logs/resident-KIND.txt.
#
# Usage: bench/player/play-cpu-bench.sh [--runs N] [--secs S] [--settle S] [--kinds LIST]
#                                       [--work DIR] [--bin DIR]
#   --runs N      runs of each kind (default 3)
#   --secs S      length of each window (default 20)
#   --settle S    wait from launch to the window (default 3)
#   --kinds LIST  comma list from idle,mp3,ogg,xm (default all)
#   --work DIR    media and logs (default /tmp/vesk-bench-play)
#   --bin DIR     folder with vesk and vesk-errordialog (default build-bench/bin of this
#                 repository)

set -u -o pipefail
export LC_ALL=C

HERE=$(cd "$(dirname "$0")" && pwd)
REPO=$(cd "$HERE/../.." && pwd)
RUNS=3
SECS=20
SETTLE=3
KINDS="idle mp3 ogg xm"
WORK=/tmp/vesk-bench-play
BIN=$REPO/build-bench/bin

while (($#)); do
    case $1 in
        --runs) RUNS=$2; shift ;;
        --secs) SECS=$2; shift ;;
        --settle) SETTLE=$2; shift ;;
        --kinds) KINDS=${2//,/ }; shift ;;
        --work) WORK=$2; shift ;;
        --bin) BIN=$2; shift ;;
        -h|--help) sed -n '2,/^set -u/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "play-cpu-bench.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift
done

die() { echo "play-cpu-bench.sh: $*" >&2; exit 2; }
for tool in sox lame oggenc python3 Xvfb xdpyinfo dbus-daemon pulseaudio pactl; do
    command -v "$tool" >/dev/null || die "missing $tool"
done
BIN=$(cd "$BIN" && pwd) || die "no folder $BIN"
for exe in vesk vesk-errordialog; do [[ -x $BIN/$exe ]] || die "missing $BIN/$exe"; done
mkdir -p "$WORK/media" "$WORK/logs" || die "cannot create $WORK"
WORK=$(cd "$WORK" && pwd)
MEDIA=$WORK/media
TICKS=$(getconf CLK_TCK)

make_media() {
    [[ -f $MEDIA/.done ]] && return
    echo "making the test files in $MEDIA (once)" >&2
    sox -m -v 0.6 "|sox -n -r 44100 -c 2 -b 16 -t wav - synth 180 sine 110-880 sine 165-1320 tremolo 2 60" \
        -v 0.25 "|sox -n -r 44100 -c 2 -b 16 -t wav - synth 180 pinknoise pinknoise" \
        "$MEDIA/long.wav" || die "sox failed"
    lame --quiet -b 192 --tt "Long MP3" --ta Bench "$MEDIA/long.wav" "$MEDIA/long.mp3" || die "lame failed"
    oggenc -Q -q 6 -t "Long Ogg" -a Bench -o "$MEDIA/long.ogg" "$MEDIA/long.wav" || die "oggenc failed"
    python3 "$REPO/tests/fixtures/audio/make_modules.py" --long "$MEDIA/long.xm" 24 || die "module failed"
    rm -f "$MEDIA/long.wav"
    touch "$MEDIA/.done"
}

RUN=""
PIDS=()
cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null; done
    [[ -n $RUN && -d $RUN ]] && rm -rf "$RUN"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_sandbox() {
    RUN=$(mktemp -d /tmp/vesk-play-bench.XXXXXX) || die "no temporary folder"
    mkdir -p "$RUN/pulse" "$RUN/pahome"
    local n=140
    while [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]]; do n=$((n + 1)); done
    export DISPLAY=:$n
    Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$WORK/logs/xvfb.log" 2>&1 &
    XVFB_PID=$!; PIDS+=("$XVFB_PID")
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    xdpyinfo >/dev/null 2>&1 || die "Xvfb did not start"
    dbus-daemon --session --address="unix:path=$RUN/bus" --nofork --nopidfile \
        >"$WORK/logs/dbus.log" 2>&1 &
    PIDS+=("$!")
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$RUN/bus"
    cat >"$RUN/pa.pa" <<EOF
load-module module-null-sink sink_name=bench_null
set-default-sink bench_null
load-module module-native-protocol-unix socket=$RUN/pulse/native auth-anonymous=1
EOF
    printf 'autospawn = no\n' >"$RUN/client.conf"
    HOME=$RUN/pahome XDG_CONFIG_HOME=$RUN/pahome PULSE_RUNTIME_PATH=$RUN/pulse \
        PULSE_STATE_PATH=$RUN/pahome pulseaudio -n -F "$RUN/pa.pa" --daemonize=no \
        --exit-idle-time=-1 --disallow-exit --use-pid-file=no --log-target=stderr \
        >"$WORK/logs/pulseaudio.log" 2>&1 &
    PA_PID=$!; PIDS+=("$PA_PID")
    export PULSE_SERVER="unix:$RUN/pulse/native" PULSE_CLIENTCONFIG=$RUN/client.conf
    for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
    pactl info >/dev/null 2>&1 || die "PulseAudio did not start"
    unset SESSION_MANAGER XDG_SESSION_TYPE WAYLAND_DISPLAY SDL_AUDIODRIVER
}

# utime+stime of a process in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
# "tid name voluntary-switches cpu-ticks" for each live thread of a process.
thread_switches() {
    local task
    for task in /proc/"$1"/task/*; do
        awk -v tid="${task##*/}" -v cpu="$(awk '{ print $14 + $15 }' "$task/stat" 2>/dev/null)" \
            '/^Name:/ { name = $2 } /^voluntary_ctxt_switches/ { n = $2 }
            END { print tid, name, n, cpu }' "$task/status" 2>/dev/null
    done
}
# Run time in ns summed over a process's live threads (schedstat: not rounded to ticks).
sched_ns() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%.0f\n", n }'
}
# Voluntary context switches summed over a process's live threads.
voluntary_switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'
}
has_uncorked_stream() {
    pactl list sink-inputs 2>/dev/null | awk -v pid="$1" '
        /^Sink Input/ { corked = "" } /Corked:/ { corked = $2 }
        /application.process.id/ { gsub(/"/, "", $3); if ($3 == pid && corked == "no") found = 1 }
        END { print found ? "yes" : "no" }'
}

# Resident KiB of a process summed by what is mapped (a library's file name, [heap], [anon]).
resident_by_mapping() {
    awk '/^[0-9a-f]+-[0-9a-f]+ / { name = NF >= 6 ? $6 : "[anon]"; sub(/.*\//, "", name) }
        /^Rss:/ { kib[name] += $2; total += $2 }
        END { printf "%8d total\n", total; for (n in kib) printf "%8d %s\n", kib[n], n }' \
        "/proc/$1/smaps" 2>/dev/null | sort -rn
}
# Peak resident memory of a process in MiB.
peak_mib() { awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status" 2>/dev/null; }

# One window: prints "kind cpu_ms_per_20s wakeups_per_s x_ms_per_20s pa_ms_per_20s stream
# peak_mib".
measure() {
    local kind=$1 file=""
    [[ $kind != idle ]] && file=$MEDIA/long.$kind
    local home
    home=$(mktemp -d "$RUN/home.XXXXXX")
    mkdir -p "$home/run"; chmod 700 "$home/run"
    HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
        XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$home/run TMPDIR=$home/run \
        "$BIN/vesk" ${file:+"$file"} >"$WORK/logs/vesk-$kind.log" 2>&1 &
    local pid=$!
    sleep "$SETTLE"
    local c0 v0 x0 p0 c1 v1 x1 p1 stream ps0 ps1 pv0 pv1 peak
    thread_switches "$pid" >"$RUN/threads-before"
    c0=$(cpu_ticks "$pid"); v0=$(voluntary_switches "$pid")
    x0=$(cpu_ticks "$XVFB_PID"); p0=$(cpu_ticks "$PA_PID")
    ps0=$(sched_ns "$PA_PID"); pv0=$(voluntary_switches "$PA_PID")
    sleep "$SECS"
    ps1=$(sched_ns "$PA_PID"); pv1=$(voluntary_switches "$PA_PID")
    c1=$(cpu_ticks "$pid"); v1=$(voluntary_switches "$pid")
    thread_switches "$pid" >"$RUN/threads-after"
    # Which threads woke, per second: in the log beside the player's output.
    awk -v s="$SECS" -v t="$TICKS" 'NR == FNR { before[$1] = $3; cpu[$1] = $4; next }
        { printf "%s %s %.1f wake-ups/s, %.0f ms CPU per 20 s\n", $1, $2,
                 ($3 - before[$1]) / s, ($4 - cpu[$1]) * 1000 / t * 20 / s }' \
        "$RUN/threads-before" "$RUN/threads-after" >"$WORK/logs/threads-$kind.txt"
    x1=$(cpu_ticks "$XVFB_PID"); p1=$(cpu_ticks "$PA_PID")
    peak=$(peak_mib "$pid")
    resident_by_mapping "$pid" >"$WORK/logs/resident-$kind.txt"
    stream=$(has_uncorked_stream "$pid")
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    rm -rf "$home"
    awk -v k="$kind" -v c=$((c1 - c0)) -v v=$((v1 - v0)) -v x=$((x1 - x0)) -v p=$((p1 - p0)) \
        -v t="$TICKS" -v s="$SECS" -v st="$stream" -v ps="$ps0 $ps1" -v pv=$((pv1 - pv0)) \
        -v m="$peak" 'BEGIN {
            f = 1000 / t * 20 / s
            split(ps, n, " ")
            printf "%s %.0f %.1f %.0f %.0f %s %.1f %.1f %s\n", k, c * f, v / s, x * f, p * f, st,
                   (n[2] - n[1]) / 1e6 * 20 / s, pv / s, m }'
}

make_media
start_sandbox
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
RESULTS=$WORK/logs/results.txt
: >"$RESULTS"
printf '%-5s %14s %12s %14s %15s %8s %15s %14s %s\n' kind "CPU ms/20s" "wake-ups/s" "X ms/20s" \
    "Pulse ms/20s" uncorked "Pulse run ms" "Pulse wake/s" "peak MiB"
for ((r = 1; r <= RUNS; r++)); do
    for kind in $KINDS; do
        line=$(measure "$kind")
        echo "$line" >>"$RESULTS"
        read -r k c w x p s pr pw m <<<"$line"
        printf '%-5s %14s %12s %14s %15s %8s %15s %14s %s\n' "$k" "$c" "$w" "$x" "$p" "$s" "$pr" \
            "$pw" "$m"
    done
done
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
echo "medians:"
for kind in $KINDS; do
    awk -v k="$kind" 'BEGIN { n = 0 } $1 == k { for (i = 2; i <= 9; i++) v[i, n] = $i; n++ }
        function median(col,   i, j, a, t) {
            for (i = 0; i < n; i++) a[i] = v[col, i]
            for (i = 1; i < n; i++) for (j = i; j > 0 && a[j - 1] > a[j]; j--) {
                t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
            return n % 2 ? a[int(n / 2)] : (a[n / 2 - 1] + a[n / 2]) / 2 }
        END { if (n) printf "%-5s %14s %12s %14s %15s %8s %15s %14s %s\n", k, median(2), median(3),
                            median(4), median(5), "", median(7), median(8), median(9) }' \
        "$RESULTS"
done
