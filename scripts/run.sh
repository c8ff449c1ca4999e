#!/usr/bin/env bash
# Installs what is needed, builds the plug-in in Release, installs it into
# ~/.vst and removes noise from an audio file with the headless host, each
# band's threshold at the level of the recording's own noise there.
#   scripts/run.sh [OPTIONS] [--] [INPUT [OUTPUT]]
# The noise is measured by the host with the gate's own ears (velq_host
# --measure): the quiet, steady frames of INPUT, all of them, band by band;
# printed are where it lies, each band's level and threshold, the --param
# options and the host's command line, so that a run can be seen and
# repeated. A file that holds no noise alone (music without a pause) is
# refused with the reason, exit 1, and nothing is written; a file of noise
# alone is cleaned with a "warning:" line on stderr. OUTPUT is
# out/processed.wav by default; it has the frames the input holds and lines
# up with it in time: the host feeds the plug-in's latency through. Without
# INPUT a generated noisy test signal (tone bursts over a steady hiss) is
# processed with every threshold at 30 %, and the levels of its pauses and
# of its tone bursts are printed before and after.
# Options:
#   --stretch START,LENGTH  measure the noise there (seconds) instead
#   --offset DB             move every threshold by DB from the noise's
#                           level, up when positive
#   --param I=V             set parameter I to V (0 to 1) after the
#                           thresholds, so that it overrides them; with all
#                           eight thresholds (0, 2, ... 14) given, nothing is
#                           measured
#   --jobs N                build with at most N jobs (default: every core)
#   -h, --help              this text
# What is done already is skipped (the packages, the configuration, the
# build while no file of the checkout changed since the last one, the copy
# into ~/.vst), so that a loop over many files pays for the host and the
# measuring alone.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
usage () {
   sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
}
refuse () {
   echo "error: $*; see scripts/run.sh --help" >&2
   exit 2
}

stretch=""
offset=""
jobs="$(nproc)"
params=()
while [ $# -gt 0 ]; do
   case "$1" in
   -h|--help) usage; exit 0 ;;
   --stretch|--offset|--param|--jobs)
      [ $# -ge 2 ] || refuse "$1 needs a value"
      case "$1" in
      --stretch)
         [[ "$2" =~ ^[0-9:.]+,[0-9:.]+$ ]] || refuse "--stretch $2: expected START,LENGTH in seconds, such as 12.5,2"
         stretch="$2" ;;
      --offset)
         [[ "$2" =~ ^[-+]?[0-9]+(\.[0-9]+)?$ ]] || refuse "--offset $2: expected dB, such as -3 or 2.5"
         offset="$2" ;;
      --param) params+=(--param "$2") ;;
      --jobs)
         [[ "$2" =~ ^[1-9][0-9]*$ ]] || refuse "--jobs $2: expected a count of 1 or more"
         jobs="$2" ;;
      esac
      shift 2 ;;
   --) shift; break ;;
   -?*) refuse "unknown option $1" ;;
   *) break ;;
   esac
done
[ $# -le 2 ] || refuse "more than an input and an output"
input="${1:-}"
output="${2:-$root/out/processed.wav}"
if [ -z "$input" ] && { [ -n "$stretch" ] || [ -n "$offset" ]; }; then
   refuse "--stretch and --offset measure an input file; none was given"
fi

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
artefacts () {
   plugin="$(find "$build/plugin" -path '*/VST/*.so' -name 'VELQ Variz Vostane.so' 2> /dev/null | head -n 1)"
   host="$(find "$build/tools" -type f -name velq_host -perm -u+x 2> /dev/null | head -n 1)"
   [ -n "$plugin" ] && [ -n "$host" ]
}
# The stamp is made before a build starts and kept when it succeeds: a file
# of the checkout changed since (or during) that build is newer than it.
# Asking the build itself costs half a second on a busy machine.
stamp="$build/sources.stamp"
unchanged () {
   [ -f "$stamp" ] && [ -z "$(find "$root" \( -path "$root/.git" -o -path "$root/build*" -o -path "$root/out" \) \
      -prune -o -newer "$stamp" -print -quit)" ]
}
if ! configured; then
   rm -f "$stamp"
   cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELQ_BUILD_TESTS=OFF > /dev/null
fi
if ! unchanged || ! artefacts; then
   touch "$stamp.$$"
   cmake --build "$build" --target VelqVarizVostane_VST velq_host -j"$jobs" || { rm -f "$stamp.$$"; exit 1; }
   mv -f "$stamp.$$" "$stamp"
   artefacts
fi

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
if [ -z "$input" ]; then
   for band in 0 2 4 6 8 10 12 14; do thresholds+=(--param "$band=0.3"); done
else
   given=0
   for band in 0 2 4 6 8 10 12 14; do
      [[ " ${params[*]} " != *" $band="* ]] || given=$((given + 1))
   done
   if [ "$given" -lt 8 ]; then
      measure=("$host" --measure "$input")
      [ -z "$stretch" ] || measure+=(--stretch "$stretch")
      [ -z "$offset" ] || measure+=(--offset "$offset")
      # A file that holds no noise alone, or a stretch past its end or over
      # digital silence, is refused with the reason on stderr: nothing is
      # cleaned.
      levels="$("${measure[@]}")" || exit 1
      echo "$levels"
      read -ra thresholds <<< "$(tail -n 1 <<< "$levels")"
   fi
fi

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
   command=("$host" "$installed" --in "$input" --out "$output" "${thresholds[@]}" "${params[@]}")
   echo "host: $(printf '%q ' "${command[@]}")"
   # Warnings and errors come on stderr.
   "${command[@]}" > /dev/null || { status=$?; unmake; exit "$status"; }
else
   report="$(mktemp)"
   mkdir -p "$root/out"
   "$host" "$installed" --generate noisy --seconds 4 --write-input "$root/out/noisy_input.wav" \
      "${thresholds[@]}" "${params[@]}" > "$report"
   # The result from the written input as from any file: lined up with it.
   "$host" "$installed" --in "$root/out/noisy_input.wav" --out "$output" "${thresholds[@]}" "${params[@]}" > /dev/null
   level () { sed -n "s/^$1: //p" "$report"; }
   echo "input: $root/out/noisy_input.wav"
   lower="$(awk -v a="$(level pause_in_db)" -v b="$(level pause_out_db)" 'BEGIN { printf "%.1f", a - b }')"
   echo "noise in the pauses: $(level pause_in_db) dB before, $(level pause_out_db) dB after ($lower dB lower)"
   echo "tone bursts:         $(level tone_in_db) dB before, $(level tone_out_db) dB after"
   rm -f "$report"
fi
echo "result: $output"
