#!/usr/bin/env bash
# Installs the Debian packages the build needs; with "test", also what the
# tests need (GoogleTest, Google Benchmark, a virtual display and a window
# manager, ImageMagick for screenshots); with "bench", also the free LV2
# plug-ins tools/hostbench sets our products beside, lv2ls to list their URIs
# and perf for profiles (no test needs them).
set -euo pipefail

packages=(build-essential cmake ninja-build mold pkg-config ccache juce-modules-source
          libflac-dev libvorbis-dev libogg-dev libcurl4-gnutls-dev fonts-dejavu-core fonts-dejavu-extra)
if [[ "${1:-}" == "test" || "${1:-}" == "bench" ]]; then
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev libx11-dev libxcomposite-dev xvfb xauth openbox imagemagick x11-utils)
fi
if [[ "${1:-}" == "bench" ]]; then
    packages+=(calf-plugins lsp-plugins-lv2 zam-plugins x42-plugins zynaddsubfx-lv2 linux-perf lilv-utils)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if (( ${#missing[@]} )); then
    SUDO=""
    [[ $(id -u) -ne 0 ]] && SUDO="sudo"
    echo "Installing: ${missing[*]}"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
