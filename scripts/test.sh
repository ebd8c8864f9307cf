#!/usr/bin/env bash
# Installs what the tests need, builds everything with the tests and runs
# them all on a virtual display with a window manager. Exits non-zero on any
# failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-tests"
jobs=$(nproc)

"$root/scripts/packages.sh" test

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTALVANE_BUILD_TESTS=ON
cmake --build "$build" -j"$jobs"

cd "$build"
xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    ctest --output-on-failure -j'"$jobs"'
    rc=$?
    kill $wm 2>/dev/null || true
    exit $rc'
