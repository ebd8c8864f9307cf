#!/usr/bin/env bash
# Installs what the build needs, builds every deliverable in Release and
# installs them: VST3 bundles into ~/.vst3, standalone programs into
# ~/.local/bin, and what a program keeps in Resources beside it (the
# synthesizer's artwork folder) into <data home>/Talvane Audio/<product>.
# The compiler's output goes to build-release/build.log; the screen shows a
# line per product as it is built and the installed list.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-release"
log="$build/build.log"

"$root/scripts/packages.sh"

mkdir -p "$build"
echo "Configuring (log: $log)"
if ! cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALVANE_BUILD_TESTS=OFF > "$log" 2>&1; then
    tail -n 40 "$log"
    exit 1
fi

# One line per product once all its forms are linked.
count=$(cut -f1 "$build/products.tsv" | wc -l)
echo "Building $count products"
set +e
cmake --build "$build" -j"$(nproc)" 2>&1 | tee -a "$log" | awk -F'\t' -v list="$build/products.tsv" '
    BEGIN { while ((getline row < list) > 0) { split(row, f, "\t"); forms[f[1]] = f[3]; name[f[1]] = f[2]; order[++n] = f[1] } }
    /Linking/ {
        for (i = 1; i <= n; ++i) {
            t = order[i]
            if (index($0, "/" t "_VST3.dir/") || index($0, "/" t "_Standalone.dir/") || index($0, t "_artefacts/")) {
                if (++linked[t] == forms[t]) printf "  built %s\n", name[t]
            }
        }
    }'
status=${PIPESTATUS[0]}
set -e
if (( status != 0 )); then
    echo "The build failed; the end of its log:"
    grep -n -m 20 -E "error|Error" "$log" || tail -n 40 "$log"
    exit "$status"
fi

data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
mkdir -p "$HOME/.vst3" "$HOME/.local/bin"
echo "Installed:"
while IFS=$'\t' read -r kind path name _; do
    case "$kind" in
        vst3)
            path=$(dirname "$(dirname "$(dirname "$path")")")
            dest="$HOME/.vst3/$(basename "$path")"
            rm -rf "$dest"
            cp -R "$path" "$dest"
            echo "  VST3 plug-in       $dest" ;;
        standalone)
            dest="$HOME/.local/bin/$(basename "$path")"
            install -m 755 "$path" "$dest"
            echo "  standalone program $dest"
            resources="$(dirname "$path")/Resources"
            if [ -d "$resources" ]; then
                dest="$data_home/Talvane Audio/$name/Resources"
                rm -rf "$dest"
                mkdir -p "$(dirname "$dest")"
                cp -R "$resources" "$dest"
                echo "  its resources      $dest"
            fi ;;
    esac
done < "$build/deliverables.tsv"
