#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need.
set -euo pipefail
packages=(
   g++ make cmake pkg-config ninja-build ccache
   juce-modules-source fst-dev
   libgtest-dev libgmock-dev libbenchmark-dev
   zlib1g-dev libpng-dev libjpeg-dev libsndfile1-dev
   libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libxtst-dev
   libfreetype-dev libfontconfig-dev libgl-dev libasound2-dev
   unicode-data locales
   xvfb xauth imagemagick libgl1-mesa-dri gdb python3 time
   sox espeak-ng python3-numpy
   lsp-plugins-vst
)
# One query for all: a run that finds everything installed costs little. A
# package is installed whatever is wanted of it (a held one reads "hold ok
# installed").
declare -A installed=()
while read -r name; do installed["$name"]=1; done < <(
   dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null | awk '$3 == "ok" && $4 == "installed" { print $1 }')
missing=()
for p in "${packages[@]}"; do
   [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if [ "${#missing[@]}" -eq 0 ]; then
   exit 0
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
