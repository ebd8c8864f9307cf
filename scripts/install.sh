#!/usr/bin/env bash
# Installs what the build needs, builds every deliverable in Release and
# installs them: VST3 bundles into ~/.vst3, standalone programs into
# ~/.local/bin, and what a program keeps in Resources beside it (the
# synthesizer's artwork folder) into <data home>/Talvane Audio/<product>.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-release"

"$root/scripts/packages.sh"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTALVANE_BUILD_TESTS=OFF
cmake --build "$build" -j"$(nproc)"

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
