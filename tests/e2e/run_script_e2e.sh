#!/usr/bin/env bash
# scripts/run.sh on a user's recording, as the README's first command runs
# it: thresholds from the recording's own noise, what it prints, its
# warnings and options, and its build check. It runs in a copy of the
# scripts beside a build tree holding the built host and plug-in, with a
# cmake that only logs its calls, so that the build is never really made.
#   run_script_e2e.sh HOST PLUGIN WORK
set -euo pipefail
host="$1"
plugin="$2"
work="$3"
scripts="$(cd "$(dirname "$0")/../../scripts" && pwd)"
rm -rf "$work"
mkdir -p "$work/checkout/build-release/plugin/VST" "$work/checkout/build-release/tools" "$work/bin" "$work/home"
cd "$work"
export HOME="$work/home" XDG_CONFIG_HOME="$work/xdg"

checkout="$work/checkout"
cp -r "$scripts" "$checkout/scripts"
echo "a source file" > "$checkout/source.cpp"
build="$checkout/build-release"
cp "$plugin" "$build/plugin/VST/VELQ Variz Vostane.so"
cp "$host" "$build/tools/velq_host"
: > "$build/build.ninja"
printf '%s\n' "CMAKE_HOME_DIRECTORY:INTERNAL=$checkout" CMAKE_GENERATOR:INTERNAL=Ninja \
   CMAKE_BUILD_TYPE:STRING=Release VELQ_BUILD_TESTS:BOOL=OFF > "$build/CMakeCache.txt"
printf '#!/bin/sh\necho "$*" >> "%s"\n' "$work/cmake.log" > "$work/bin/cmake"
chmod +x "$work/bin/cmake"
export PATH="$work/bin:$PATH"
: > cmake.log
run="$checkout/scripts/run.sh"

fail=0
check () {
   if ! eval "$1"; then
      echo "FAIL: $2"
      fail=1
   fi
}
builds () {
   grep -c -- '--build' cmake.log || true
}

# Recordings of every kind the main command meets, each with its clean
# source, at a few seconds each: voices over hum and independent stereo
# hiss, a whisper 30 dB under loud phrases at 96 kHz, plucks, telephone
# speech at 8 kHz and voice notes at 11.025, 16 and 22.05 kHz, music
# without a pause, noise alone. The table cleans each with run.sh and no
# option: the quietest wanted part within 2 dB of its clean source, onsets
# kept within 1 dB (the median, against the clean source through the open
# gate), the pauses at least 38 dB lower (the level each keeps from 0.15 s
# after a part); the music refused with nothing written. Two figures are
# not held where the gate cannot give them: under 44.1 kHz the plug-in
# runs its followers as at 44.1 kHz, so they release 2 to 5.5 times as
# slowly and a pause of a second after a phrase never closes; and a
# breath's first 20 ms, some 10 dB over the hiss, loses about 2 dB, which
# puts the median of the whisper's onsets, half of them breaths, at 1.3 to
# 1.4 dB.
rows="hum-voices whisper-96k plucks-hiss phone-8k speech-11k speech-16k speech-22k organ noise-alone"
# shellcheck disable=SC2086
"$scripts/recordings.py" --short rec voices $rows
# shellcheck disable=SC2086
"$scripts/recordings_table.py" --run "$run" rec $rows > table.txt 2> table.err
cat table.txt
cell () { awk -F'|' -v n="$2" -v r="$1" '$2 == " " r " " { print $(n + 2) }' table.txt; }
number () { grep -oE -- '[-+]?[0-9]+\.[0-9]+' | head -n 1; }
at_most () { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; }
for name in $rows; do
   if [ "$name" = organ ]; then
      check 'cell organ 1 | grep -q "refused: error: no stretch of .*organ.wav holds the noise alone.*--stretch START,LENGTH.*--param.*; nothing written"' \
         "music without a pause: $(grep '^| organ ' table.txt)"
      check '[ ! -e rec/organ-cleaned.wav ]' "music without a pause was written"
      continue
   fi
   case "$name" in
   phone-8k|speech-*) ;;
   *) check '[ "$(cell "$name" 1 | grep -c "^ to silence")" = 1 ] || at_most 38 "$(cell "$name" 1 | number)"' \
         "$name: pauses fell $(cell "$name" 1) from 0.15 s after a part, not 38 dB or more" ;;
   esac
   [ "$name" = noise-alone ] && continue
   check 'at_most "$(cell "$name" 5 | sed -n "s/.*loses \([-0-9.]*\) dB.*/\1/p")" 2' \
      "$name: the quietest part lost $(cell "$name" 5) through the thresholds"
   check 'at_most "$(cell "$name" 6 | number | tr -d +-)" 2' "$name: the quietest part cleaned lies $(cell "$name" 6) from its clean source"
   [ "$name" = whisper-96k ] || check 'at_most "$(cell "$name" 7 | number)" 1' "$name: onsets lost $(cell "$name" 7) (median)"
done
check 'grep -q "^warning: .*noise-alone.wav holds nothing but a steady noise" table.err' "noise alone not told: $(cat table.err)"
check '[ "$(builds)" = 1 ]' "the first run's build: $(builds) calls of cmake --build"

# In a locale whose decimal mark is a comma alike: the same thresholds, the
# music refused.
comma=(env LC_ALL=de_DE.UTF-8)
if [ "$(LC_ALL=de_DE.UTF-8 bash -c 'printf "%.1f" 1' 2> /dev/null)" != "1,0" ]; then
   mkdir -p locale
   localedef -i de_DE -f UTF-8 locale/de_DE.UTF-8 > /dev/null 2>&1 || true
   comma=(env LOCPATH="$work/locale" LC_ALL=de_DE.UTF-8)
fi
check '[ "$("${comma[@]}" bash -c '\''printf "%.1f" 1'\'')" = "1,0" ]' "no comma locale to run in"
for name in $rows; do
   status=0
   "$run" "rec/$name.wav" "out/$name.wav" > "c-$name.txt" 2> /dev/null || status=$?
   "${comma[@]}" "$run" "rec/$name.wav" "out/$name-comma.wav" > "comma-$name.txt" 2> "comma-$name.err" || status="$status/$?"
   if [ "$name" = organ ]; then
      check '[ "$status" = 1/1 ] && [ ! -e out/organ-comma.wav ]' "music without a pause in a comma locale: exit $status"
   else
      check '[ "$status" = 0 ] && diff <(grep -E "^(param|--param|noise:|stretch:)" "c-$name.txt") <(grep -E "^(param|--param|noise:|stretch:)" "comma-$name.txt")' \
         "$name in a comma locale: exit $status, $(cat "comma-$name.err")"
   fi
done

# What it prints: where the noise lies, eight bands with level and
# threshold, the --param line and the host's command line.
"$run" rec/voices.wav out/voices.wav > printed.txt 2> printed.err
check 'grep -q "^measured: rec/voices.wav, 48000 Hz, 2 channels, [0-9.]* s$" printed.txt' "the file line: $(head -n 1 printed.txt)"
check 'grep -q "^noise: [0-9]* stretch\(es\)\? of it alone, [0-9.]* s in all, the longest from [0-9.]* s for [0-9.]* s$" printed.txt' \
   "the noise line: $(grep '^noise' printed.txt)"
check 'grep -q "^stretch: [0-9.]* [0-9.]*$" printed.txt' "the stretch line: $(grep '^stretch' printed.txt)"
check '[ "$(grep -c "^param [0-9]* .* dBFS  threshold .* %  [0-9.e-]*$" printed.txt)" = 8 ]' "eight band lines"
check 'grep -q "^--param 0=[0-9.e-]* --param 2=.* --param 14=[0-9.e-]*$" printed.txt' "the --param line"
check 'grep -q "^host: .*velq_host .* --in rec/voices.wav --out out/voices.wav --param 0=" printed.txt' "the host line"
check '[ ! -s printed.err ]' "a recording with pauses warned: $(cat printed.err)"
# Nothing changed since the last build: no call of cmake at all.
check '[ "$(builds)" = 1 ]' "cmake --build ran with nothing changed"
touch "$checkout/source.cpp"
"$run" rec/voices.wav out/voices.wav > /dev/null
check '[ "$(builds)" = 2 ]' "a changed source did not build"
check 'grep -q -- "--build .* -j[0-9]" cmake.log' "the build's jobs"
"$run" --jobs 2 rec/voices.wav out/voices.wav > /dev/null
check '[ "$(builds)" = 2 ]' "--jobs built with nothing changed"
touch "$checkout/source.cpp"
"$run" --jobs 2 rec/voices.wav out/voices.wav > /dev/null
check '[ "$(tail -n 1 cmake.log | grep -c -- "-j2$")" = 1 ]' "--jobs 2 built with: $(tail -n 1 cmake.log)"

# A named stretch and an offset: the first pause's levels, every threshold
# 6 dB higher than the host's measure puts it there; a stretch past the end
# or over digital silence is refused with the host's reason, and nothing
# is written.
"$run" --stretch 0.2,1 --offset 6 rec/voices.wav out/voices.wav > stretch.txt
"$host" --measure rec/voices.wav --stretch 0.2,1 --offset 6 > expected.txt
check 'grep -q "^noise: from 0.2 s for 1 s, as given$" stretch.txt' "the named stretch: $(grep '^noise' stretch.txt)"
check '[ "$(grep -- "^--param" stretch.txt)" = "$(tail -n 1 expected.txt)" ]' "the offset's thresholds"
sox -n -r 48000 -c 2 gap.wav trim 0 1
sox gap.wav rec/voices.wav framed.wav
for stretch in "100,1 ends at" "0.5,1 holds digital silence there"; do
   status=0
   "$run" --stretch "${stretch%% *}" framed.wav out/framed.wav > refused.txt 2>&1 || status=$?
   check '[ "$status" = 1 ] && grep -q "^error: --stretch ${stretch%% *}: framed.wav ${stretch#* }" refused.txt && [ ! -e out/framed.wav ]' \
      "--stretch ${stretch%% *}: exit $status, $(cat refused.txt)"
done
# All eight thresholds given: nothing measured, the given ones used; any
# other parameter goes on to the host.
given="--param 0=0.1 --param 2=0.1 --param 4=0.1 --param 6=0.1 --param 8=0.1 --param 10=0.1 --param 12=0.1 --param 14=0.1"
# shellcheck disable=SC2086
"$run" $given --param 17=1 -- rec/voices.wav out/voices.wav > given.txt
check '! grep -q "^noise:" given.txt' "measured with every threshold given"
check 'grep -q -- "--param 14=0.1 --param 17=1 $" given.txt' "the given parameters: $(grep '^host:' given.txt)"

# No pause (a steady chord over hiss throughout), and plucked notes with a
# soft passage: no noise alone to measure, refused with the reason, and
# nothing written.
sox -R -n -r 44100 -b 16 -c 2 chord.wav synth 6 sine 220 sine 277 tremolo 0.5 40 vol 0.3
sox -R -n -r 44100 -c 2 hiss.wav synth 6 whitenoise vol 0.003
sox -m chord.wav hiss.wav -b 16 continuous.wav
sox -R -n -r 44100 -b 16 -c 2 note.wav synth 0.2 pluck 330 vol 0.3
sox note.wav loud.wav repeat 14
sox -V1 loud.wav soft.wav vol 0.05
sox loud.wav soft.wav loud.wav notes.wav
sox -R -n -r 44100 -c 2 faint.wav synth 9 whitenoise vol 0.0005
sox -m notes.wav faint.wav -b 16 played.wav
for case in "continuous is one steady sound throughout" "played no stretch of played.wav holds the noise alone"; do
   name="${case%% *}"
   status=0
   "$run" "$name.wav" "out/$name.wav" > "$name.txt" 2> "$name.err" || status=$?
   check '[ "$status" = 1 ] && [ ! -e "out/$name.wav" ] && grep -q "^error: .*${case#* }.*--param" "$name.err"' \
      "$name.wav without a pause: exit $status, $(cat "$name.err")"
done
# Mostly pause (one burst of the chord in 6 s of hiss): its quietest second
# is the hiss of most of its seconds, and no warning.
sox chord.wav burst.wav trim 0 1 pad 2 3
sox -m burst.wav hiss.wav -b 16 sparse.wav
"$run" sparse.wav out/sparse.wav > sparse.txt 2> sparse.err
check '[ ! -s sparse.err ]' "a recording that is mostly pause warned: $(cat sparse.err)"

# Refusals: exit 2 with the reason before anything runs; a file that cannot
# be measured, and a host that refuses, leave no folder behind and pass their
# status on.
for args in "--offset loud rec/voices.wav" "--stretch 3 rec/voices.wav" "--jobs 0" "--stretch 1,1" "--frobnicate" \
   "a b c"; do
   status=0
   # shellcheck disable=SC2086
   "$run" $args > refused.txt 2>&1 || status=$?
   check '[ "$status" = 2 ] && grep -q "^error: " refused.txt' "run.sh $args: exit $status, $(cat refused.txt)"
done
status=0
"$run" "$checkout/source.cpp" new/folder/out.wav > refused.txt 2>&1 || status=$?
check '[ "$status" = 1 ] && [ ! -e new ]' "a file that is no audio: exit $status, $(cat refused.txt)"
status=0
# shellcheck disable=SC2086
"$run" ${given//0.1/30} rec/voices.wav new/folder/out.wav > refused.txt 2>&1 || status=$?
check '[ "$status" = 1 ] && [ ! -e new ]' "a threshold the host refuses: exit $status, $(cat refused.txt)"
check '"$run" --help | grep -q -- "--stretch START,LENGTH"' "--help"

[ "$fail" -eq 0 ] && echo "run.sh: every check passed"
exit "$fail"
