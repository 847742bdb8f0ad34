# A private Xvfb for the player benchmarks; sourced, not run. The caller defines die().
# start_xvfb LOG: starts Xvfb (1280x1024x24) on the first free display from :120, exports
# DISPLAY, sets XVFB_PID and waits until the server answers.
start_xvfb() {
    local log=$1 n=120
    while [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]]; do n=$((n + 1)); done
    export DISPLAY=:$n
    Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && return; sleep 0.1; done
    die "Xvfb did not start (see $log)"
}
