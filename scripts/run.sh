#!/usr/bin/env bash
# Installs what is needed, builds the plug-in in Release, installs it into
# ~/.vst and processes an audio file through it with the headless host.
#   scripts/run.sh [input.wav [output.wav]]
# Without an input file a generated noisy test signal is processed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install_deps.sh"

build="$root/build-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELQ_BUILD_TESTS=OFF > /dev/null
cmake --build "$build" --target VelqVarizVostane_VST velq_host -j"$(nproc)"

plugin="$(find "$build/plugin" -path '*/VST/*.so' -name 'VELQ Variz Vostane.so' | head -n 1)"
host="$(find "$build/tools" -type f -name velq_host -perm -u+x | head -n 1)"
mkdir -p "$HOME/.vst"
cp "$plugin" "$HOME/.vst/"
installed="$HOME/.vst/VELQ Variz Vostane.so"
echo "installed: $installed"

input="${1:-}"
output="${2:-$root/out/processed.wav}"
mkdir -p "$(dirname "$output")"
if [ -n "$input" ]; then
   "$host" "$installed" --in "$input" --out "$output"
else
   "$host" "$installed" --generate noisy --seconds 4 --write-input "$root/out/noisy_input.wav" --out "$output"
   echo "input: $root/out/noisy_input.wav"
fi
echo "result: $output"
