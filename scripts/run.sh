#!/usr/bin/env bash
# Installs what is needed, builds the plug-in in Release, installs it into
# ~/.vst and removes noise from an audio file with the headless host: every
# band threshold at 30 %. What is done already is skipped, so that a loop
# over many files pays for the host alone.
#   scripts/run.sh [input.wav [output.wav]]
# The result has the frames the input holds and lines up with it in time:
# the host feeds the plug-in's latency through. Without an input file a generated noisy test
# signal (tone bursts over a steady hiss) is processed, and the levels of its
# pauses and of its tone bursts are printed before and after.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install_deps.sh"

build="$root/build-release"
# A tree configured as below is not configured again: its build reruns
# CMake by itself when a CMakeLists.txt changes.
configured () {
   local cache="$build/CMakeCache.txt"
   [ -f "$build/build.ninja" ] && [ -f "$cache" ] &&
      grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$root" "$cache" &&
      grep -qxF "CMAKE_GENERATOR:INTERNAL=Ninja" "$cache" &&
      grep -qxF "CMAKE_BUILD_TYPE:STRING=Release" "$cache" &&
      grep -qxF "VELQ_BUILD_TESTS:BOOL=OFF" "$cache"
}
configured || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELQ_BUILD_TESTS=OFF > /dev/null
cmake --build "$build" --target VelqVarizVostane_VST velq_host -j"$(nproc)"

plugin="$(find "$build/plugin" -path '*/VST/*.so' -name 'VELQ Variz Vostane.so' | head -n 1)"
host="$(find "$build/tools" -type f -name velq_host -perm -u+x | head -n 1)"
mkdir -p "$HOME/.vst"
installed="$HOME/.vst/VELQ Variz Vostane.so"
# Copied only when it differs, beside the old one and renamed over it: a
# host that has the old one loaded (another file of a batch) keeps it whole.
if ! cmp -s "$plugin" "$installed"; then
   cp "$plugin" "$installed.$$.tmp"
   mv -f "$installed.$$.tmp" "$installed"
   echo "installed: $installed"
fi

thresholds=()
for band in 0 2 4 6 8 10 12 14; do thresholds+=(--param "$band=0.3"); done

input="${1:-}"
output="${2:-$root/out/processed.wav}"
# The output's folder is made when missing, and taken away again when the
# host writes nothing into it.
made=""
folder="$(dirname "$output")"
while [ ! -e "$folder" ]; do made="$folder"; folder="$(dirname "$folder")"; done
mkdir -p "$(dirname "$output")"
unmake () {
   local d
   d="$(dirname "$output")"
   while [ -n "$made" ] && rmdir "$d" 2> /dev/null && [ "$d" != "$made" ]; do d="$(dirname "$d")"; done
}
if [ -n "$input" ]; then
   # Warnings and errors come on stderr.
   "$host" "$installed" --in "$input" --out "$output" "${thresholds[@]}" > /dev/null || { status=$?; unmake; exit "$status"; }
else
   report="$(mktemp)"
   mkdir -p "$root/out"
   "$host" "$installed" --generate noisy --seconds 4 --write-input "$root/out/noisy_input.wav" \
      "${thresholds[@]}" > "$report"
   # The result from the written input as from any file: lined up with it.
   "$host" "$installed" --in "$root/out/noisy_input.wav" --out "$output" "${thresholds[@]}" > /dev/null
   level () { sed -n "s/^$1: //p" "$report"; }
   echo "input: $root/out/noisy_input.wav"
   lower="$(awk -v a="$(level pause_in_db)" -v b="$(level pause_out_db)" 'BEGIN { printf "%.1f", a - b }')"
   echo "noise in the pauses: $(level pause_in_db) dB before, $(level pause_out_db) dB after ($lower dB lower)"
   echo "tone bursts:         $(level tone_in_db) dB before, $(level tone_out_db) dB after"
   rm -f "$report"
fi
echo "result: $output"
