#!/usr/bin/env bash
# Build-cost launcher: runs one compile or link command and appends a line to
# $TALVANE_BUILD_COST_LOG: kind, CPU seconds (user+sys), wall seconds, output.
kind=$1
shift
start=$EPOCHREALTIME
"$@"
rc=$?
end=$EPOCHREALTIME
out=""
prev=""
for arg in "$@"; do
    [[ $prev == -o ]] && out=$arg
    prev=$arg
done
tf=$(mktemp)
times > "$tf"
{ read -r _; read -r cu cs; } < "$tf"
rm -f "$tf"
to_s() { local t=$1 m=${1%%m*}; t=${t#*m}; t=${t%s}; echo "$m $t"; }
read -r um us < <(to_s "$cu")
read -r sm ss < <(to_s "$cs")
cpu=$(awk -v a="$um" -v b="$us" -v c="$sm" -v d="$ss" 'BEGIN { printf "%.3f", a*60+b+c*60+d }')
wall=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b-a }')
printf '%s\t%s\t%s\t%s\t%s\n' "$kind" "$cpu" "$wall" "$PWD" "$out" >> "${TALVANE_BUILD_COST_LOG:-/dev/null}"
exit $rc
