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

# A two-voice stereo recording whose channels hold different noise, with a
# quiet phrase, and its clean source. The table cleans it with run.sh and
# no option: the quiet phrase within 2 dB of its clean source, onsets kept,
# the pauses at least 35 dB lower.
"$scripts/recordings.py" --short rec voices
"$scripts/recordings_table.py" --run "$run" rec voices > table.txt
cat table.txt
row="$(grep '^| voices ' table.txt)"
field () { awk -F'|' -v n="$1" '{ print $(n + 1) }' <<< "$row" | grep -oE -- '-?[0-9]+\.[0-9]+' | head -n 1; }
check 'awk -F"|" "{ print \$3 }" <<< "$row" | grep -q "^ to silence" || [ "$(awk -v d="$(field 2)" "BEGIN { print (d >= 35) }")" = 1 ]' \
   "pauses fell $(field 2) dB, not 35 or more"
check '[ "$(awk -v d="$(awk -F"|" "{ print \$6 }" <<< "$row" | sed -n "s/.*loses \([-0-9.]*\) dB.*/\1/p")" \
   "BEGIN { print (d <= 2) }")" = 1 ]' "the quiet phrase lost more than 2 dB: $row"
check '[ "$(awk -v d="$(field 6)" "BEGIN { print (d <= 2 && d >= -2) }")" = 1 ]' \
   "the quiet phrase cleaned lies $(field 6) dB from its clean source"
check '[ "$(awk -v d="$(field 7)" "BEGIN { print (d < 1) }")" = 1 ]' "onsets lost $(field 7) dB (median)"
check '[ "$(builds)" = 1 ]' "the first run's build: $(builds) calls of cmake --build"

# What it prints: the stretch, eight bands with level and threshold, the
# --param line and the host's command line.
"$run" rec/voices.wav out/voices.wav > printed.txt 2> printed.err
check 'grep -q "^noise: the quietest second of rec/voices.wav, from [0-9.]* s, [0-9.]* dB under its louder seconds$" printed.txt' \
   "the stretch line: $(head -n 1 printed.txt)"
check '[ "$(grep -c "^param [0-9]* .* dBFS  threshold .* %  0\.[0-9]*$" printed.txt)" = 8 ]' "eight band lines"
check 'grep -q "^--param 0=0\.[0-9]* --param 2=.* --param 14=0\.[0-9]*$" printed.txt' "the --param line"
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
# 6 dB higher than band_levels.sh puts it there.
"$run" --stretch 0.2,1 --offset 6 rec/voices.wav out/voices.wav > stretch.txt
"$scripts/band_levels.sh" rec/voices.wav 0.2 1 6 > expected.txt
check 'grep -q "^noise: rec/voices.wav from 0.2 s for 1 s$" stretch.txt' "the named stretch: $(head -n 1 stretch.txt)"
check '[ "$(grep -- "^--param" stretch.txt)" = "$(tail -n 1 expected.txt)" ]' "the offset's thresholds"
# All eight thresholds given: nothing measured, the given ones used; any
# other parameter goes on to the host.
given="--param 0=0.1 --param 2=0.1 --param 4=0.1 --param 6=0.1 --param 8=0.1 --param 10=0.1 --param 12=0.1 --param 14=0.1"
# shellcheck disable=SC2086
"$run" $given --param 17=1 -- rec/voices.wav out/voices.wav > given.txt
check '! grep -q "^noise:" given.txt' "measured with every threshold given"
check 'grep -q -- "--param 14=0.1 --param 17=1 $" given.txt' "the given parameters: $(grep '^host:' given.txt)"

# No pause (a steady chord over hiss): a warning, and the file still cleaned.
sox -R -n -r 44100 -b 16 -c 2 chord.wav synth 6 sine 220 sine 277 tremolo 0.5 40 vol 0.3
sox -R -n -r 44100 -c 2 hiss.wav synth 6 whitenoise vol 0.003
sox -m chord.wav hiss.wav -b 16 continuous.wav
"$run" continuous.wav out/continuous.wav > continuous.txt 2> continuous.err
check 'grep -q "^warning: no stretch of continuous.wav stands clearly below the rest" continuous.err' \
   "no warning without a pause: $(cat continuous.err)"
check '[ -s out/continuous.wav ]' "the file without a pause was not cleaned"
# Music with a soft passage and no pause: its quietest second is the soft
# notes, well under the loud ones but no steady noise, and warned of.
sox -R -n -r 44100 -b 16 -c 2 note.wav synth 0.2 pluck 330 vol 0.3
sox note.wav loud.wav repeat 14
sox -V1 loud.wav soft.wav vol 0.05
sox loud.wav soft.wav loud.wav notes.wav
sox -R -n -r 44100 -c 2 faint.wav synth 9 whitenoise vol 0.0005
sox -m notes.wav faint.wav -b 16 played.wav
"$run" played.wav out/played.wav > played.txt 2> played.err
check 'grep -q "^warning: no stretch of played.wav stands clearly below the rest: .* is no steady noise" played.err' \
   "no warning on music without a pause: $(cat played.err)"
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
