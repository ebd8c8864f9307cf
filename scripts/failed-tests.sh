#!/usr/bin/env bash
# Run in a test build folder after ctest failed, on the tests' display: runs
# each failed test once more and prints a few lines about it, so the end of a
# long log says why (and whether it fails again).
set -u
failed=Testing/Temporary/LastTestsFailed.log
[[ -f $failed ]] || exit 0
# Each run below rewrites the list.
list=$(cat "$failed")

shm=no
xdpyinfo 2>/dev/null | grep -q MIT-SHM && shm=yes
echo "== failed tests once more (display $DISPLAY, shared memory: $shm, segments: $(ipcs -m 2>/dev/null | grep -c '^0x'), cores: $(nproc))"
while IFS=: read -r number name; do
    out=$(ctest -I "$number,$number" --output-on-failure 2>&1)
    if grep -q "100% tests passed" <<<"$out"; then
        echo "-- $name: passed when run again"
    else
        echo "-- $name: failed again"
    fi
    grep -E "Failure$|Which is|trace:$|^/.*:[0-9]+: |what\(\)|Timeout|Segmentation|Abort" <<<"$out" | grep -v "Google Test trace" | head -6
done <<<"$list"
