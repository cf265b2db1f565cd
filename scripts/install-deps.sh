#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Mosaiko
# need, when they are missing. Uses sudo when not run as root.
set -euo pipefail

packages=(g++ cmake ninja-build make pkg-config libsdl2-dev libpng-dev
          libgtest-dev libbenchmark-dev xvfb xauth xdotool)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
