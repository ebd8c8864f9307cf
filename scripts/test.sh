#!/usr/bin/env bash
# Installs what the tests need, builds everything with the tests and runs
# them all on a virtual display with a window manager. Exits non-zero on any
# failure.
#
# --sanitize: the same run on a build of its own (build-sanitize, with debug
# information) where every target is compiled with AddressSanitizer and
# UndefinedBehaviorSanitizer; the first report stops the test that made it.
#
# TALVANE_JOBS sets how many compilers and tests run at once (default: every
# core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${TALVANE_JOBS:-$(nproc)}

build="$root/build-tests"
config=(-DCMAKE_BUILD_TYPE=Release)
case "${1:-}" in
    "") ;;
    --sanitize)
        build="$root/build-sanitize"
        config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVANE_SANITIZE=ON)
        # Also for the programs the build runs (artwork generators). The run
        # looks for bad memory use and undefined behaviour, not for leaks.
        export ASAN_OPTIONS=detect_leaks=0:halt_on_error=1
        export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
        ;;
    *)
        echo "usage: $0 [--sanitize]" >&2
        exit 2
        ;;
esac

"$root/scripts/packages.sh" test

# A folder an earlier build made with another generator is made afresh.
if [[ -f "$build/CMakeCache.txt" ]] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$build/CMakeCache.txt"; then
    rm -rf "$build"
fi
cmake -S "$root" -B "$build" -G Ninja "${config[@]}" -DTALVANE_BUILD_TESTS=ON
cmake --build "$build" -j"$jobs"

cd "$build"
xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    ctest --output-on-failure -j'"$jobs"'
    rc=$?
    [ $rc -eq 0 ] || "'"$root"'/scripts/failed-tests.sh"
    kill $wm 2>/dev/null || true
    exit $rc'
