#!/usr/bin/env bash
# Runs the tests of the current build folder, with a second run only for those under Xvfb.
# Takes ctest's arguments. Tests labelled xvfb drive real programs on a private X server and
# can lose a race with a loaded machine: a failing one gets one more run, and the run names
# it. Any other failing test fails the run at once.
set -uo pipefail
jobs=(-j "${VESK_JOBS:-2}")
ctest --output-on-failure "${jobs[@]}" "$@" && exit 0

failed_list=Testing/Temporary/LastTestsFailed.log
[ -f "$failed_list" ] || exit 1
# Lines of the list are "<number>:<name>"; ctest -N lists "Test #<number>: <name>".
mapfile -t failed < <(sed 's/^[0-9]*://' "$failed_list")
mapfile -t under_xvfb < <(ctest -N -L xvfb | sed -n 's/^ *Test *#[0-9]*: //p')
for name in "${failed[@]}"; do
    if ! printf '%s\n' "${under_xvfb[@]}" | grep -qxF -- "$name"; then
        echo "failed (not retried, it does not drive a program under Xvfb): $name" >&2
        exit 1
    fi
done
echo "needed a second run (under Xvfb): ${failed[*]}"
ctest --output-on-failure "${jobs[@]}" --rerun-failed
