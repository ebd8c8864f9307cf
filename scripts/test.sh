#!/usr/bin/env bash
# Installs what the tests need, builds everything with the tests and runs
# them all on a virtual display with a window manager. Exits non-zero on any
# failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-tests"
jobs=$(nproc)

"$root/scripts/packages.sh" test

# A folder an earlier build made with another generator is made afresh.
if [[ -f "$build/CMakeCache.txt" ]] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$build/CMakeCache.txt"; then
    rm -rf "$build"
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALVANE_BUILD_TESTS=ON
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
