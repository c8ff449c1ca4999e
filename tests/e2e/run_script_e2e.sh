#!/usr/bin/env bash
# scripts/run.sh on a user's recording, as the README's first command runs
# it: thresholds from the recording's own noise, what it prints, its
# warnings and options, and its build check. It runs in a copy of the
# scripts beside a build tree holding the built host and plug-in, with a
# cmake that only logs its calls and leaves a tree as the real one does, so
# that the build is never really made.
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
# A source of the build, in one of the folders it reads.
source="$checkout/dsp/source.cpp"
mkdir -p "$checkout/dsp"
echo "a source file" > "$source"
build="$checkout/build-release"
cp "$plugin" "$build/plugin/VST/VELQ Variz Vostane.so"
cp "$host" "$build/tools/velq_host"
: > "$build/build.ninja"
printf '%s\n' "CMAKE_HOME_DIRECTORY:INTERNAL=$checkout" CMAKE_GENERATOR:INTERNAL=Ninja \
   CMAKE_BUILD_TYPE:STRING=Release VELQ_BUILD_TESTS:BOOL=OFF > "$build/CMakeCache.txt"
# The fake configuration writes a tree's build file and cache; the fake
# build makes the plug-in and the host where they are missing, and logs the
# sources that a build tool judging by times would compile, those newer
# than its last build. It can take a while over its link, the plug-in of
# the tree it builds half written meanwhile as a real link leaves it
# (LINK_SECONDS), or over a compiler that runs until it is stopped
# (BUILD_SECONDS): the build tool puts each compiler in a process group of
# its own, tells it to stop on a signal and ends without waiting for it,
# and the compiler takes a fifth of a second to stop; each notes its
# process in build.pids.
cp "$plugin" "$work/plugin.so"
cp "$host" "$work/host"
cat > "$work/bin/cmake" << EOF
#!/bin/bash
echo "\$*" >> "$work/cmake.log"
if [ "\$1" != --build ]; then
   : > "\$4/build.ninja"
   printf '%s\\n' "CMAKE_HOME_DIRECTORY:INTERNAL=\$2" CMAKE_GENERATOR:INTERNAL=Ninja \\
      CMAKE_BUILD_TYPE:STRING=Release VELQ_BUILD_TESTS:BOOL=OFF > "\$4/CMakeCache.txt"
   exit 0
fi
tree="\$2"
if [ -n "\${BUILD_SECONDS:-}" ]; then
   echo \$\$ >> "$work/build.pids"
   "$work/bin/ninja" "\$tree"
   exit
fi
newer=()
[ ! -e "\$tree/built" ] || newer=(-newer "\$tree/built")
echo "compiles: \$(find "\$(dirname "\$tree")/dsp" "\$(dirname "\$tree")/CMakeLists.txt" -type f "\${newer[@]}" 2> /dev/null |
   sed "s,^\$(dirname "\$tree")/,," | sort | tr '\\n' ' ')" >> "$work/compiled.log"
mkdir -p "\$tree/plugin/VST" "\$tree/tools"
[ -e "\$tree/tools/velq_host" ] || cp "$work/host" "\$tree/tools/velq_host"
[ -e "\$tree/plugin/VST/VELQ Variz Vostane.so" ] || cp "$work/plugin.so" "\$tree/plugin/VST/VELQ Variz Vostane.so"
if [ -n "\${LINK_SECONDS:-}" ]; then
   rm -f "\$tree/plugin/VST/VELQ Variz Vostane.so"
   head -c 100000 "$work/plugin.so" > "\$tree/plugin/VST/VELQ Variz Vostane.so"
   sleep "\$LINK_SECONDS"
   cat "$work/plugin.so" > "\$tree/plugin/VST/VELQ Variz Vostane.so"
fi
touch "\$tree/built"
EOF
cat > "$work/bin/ninja" << EOF
#!/bin/bash
echo \$\$ >> "$work/build.pids"
setsid "$work/bin/cc1plus" "\$1/source.o" &
compiler=\$!
trap 'kill -TERM \$compiler; exit 1' INT TERM HUP
wait
EOF
cat > "$work/bin/cc1plus" << EOF
#!/bin/bash
echo \$\$ >> "$work/build.pids"
sleep "\$BUILD_SECONDS" &
trap 'kill \$!; sleep 0.2; exit 1' INT TERM HUP
wait
EOF
# The package check, logged: a refusal comes before it. With
# PACKAGES_MISSING it finds none installed (the versions of the packages
# the build uses, asked for apart, stay as installed), and a fake apt-get
# "installs" them, noting when two calls of it overlap.
cat > "$work/bin/dpkg-query" << EOF
#!/bin/sh
echo "\$*" >> "$work/dpkg.log"
case "\$*" in
*'\${Status}'*) [ -z "\${PACKAGES_MISSING:-}" ] || exit 0 ;;
esac
exec "$(command -v dpkg-query)" "\$@"
EOF
cat > "$work/bin/apt-get" << EOF
#!/bin/sh
mkdir "$work/apt-get.busy" 2> /dev/null || echo overlap >> "$work/apt-get.log"
echo "\$*" >> "$work/apt-get.log"
sleep 0.5
rmdir "$work/apt-get.busy" 2> /dev/null || true
EOF
chmod +x "$work/bin/cmake" "$work/bin/ninja" "$work/bin/cc1plus" "$work/bin/dpkg-query" "$work/bin/apt-get"
# The build tool itself, which the fake build's stands for on PATH.
real_ninja="$(command -v ninja || true)"
export PATH="$work/bin:$PATH"
: > cmake.log
: > compiled.log
: > dpkg.log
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
configures () {
   grep -c -- '^-S' cmake.log || true
}
# A change of a source's content, which a build reads.
edit () {
   echo "an edit" >> "$1"
}

# Recordings of every kind the main command meets, each with its clean
# source, at a few seconds each: voices over hum and independent stereo
# hiss, a whisper 30 dB under loud phrases at 96 kHz, plucks, telephone
# speech at 8 kHz and voice notes at 11.025, 16 and 22.05 kHz, music
# without a pause, noise alone. The table cleans each with run.sh and no
# option: the quietest wanted part within 2 dB of its clean source, onsets
# kept within 1 dB (the median, against the clean source through the open
# gate), the pauses at least 38 dB lower (the level each keeps from 0.15 s
# after a part); the music refused with nothing written. Under 44.1 kHz
# run.sh cleans at 44.1 kHz and brings the result back, so that the gate's
# followers run at their own speed and the pauses close. Onsets are not held
# where the gate's curve cannot keep them: a breath's first 20 ms, some 10 dB
# over the hiss, loses about 2 dB, which puts the median of the whisper's
# onsets, half of them breaths, at 1.3 to 1.4 dB; the telephone's phrases
# begin with consonants some 13 dB over the line's hiss, which lose 2 to
# 4 dB in their first 20 ms once the gate closes in the pauses.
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
   check '[ "$(cell "$name" 1 | grep -c "^ to silence")" = 1 ] || at_most 38 "$(cell "$name" 1 | number)"' \
      "$name: pauses fell $(cell "$name" 1) from 0.15 s after a part, not 38 dB or more"
   [ "$name" = noise-alone ] && continue
   check 'at_most "$(cell "$name" 5 | sed -n "s/.*loses \([-0-9.]*\) dB.*/\1/p")" 2' \
      "$name: the quietest part lost $(cell "$name" 5) through the thresholds"
   check 'at_most "$(cell "$name" 6 | number | tr -d +-)" 2' "$name: the quietest part cleaned lies $(cell "$name" 6) from its clean source"
   case "$name" in
   whisper-96k|phone-8k) ;;
   *) check 'at_most "$(cell "$name" 7 | number)" 1' "$name: onsets lost $(cell "$name" 7) (median)" ;;
   esac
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

# Padding, music, hum and a noise that rises, each as the main command
# meets it: speech padded with 3 s of 16-bit dither at each end reads, band
# by band, within 1 dB of the same speech cut, and its pauses fall within
# 2 dB as far; faded in from dither, within 1 dB too; held chords and a
# detuned pad are refused, nothing written; a hum in the pauses alone is
# measured and cleaned; a noise that rises 15 dB half-way is told on
# stderr, where, by how much and what its pauses will keep.
found="padded-cut padded-16-3 padded-fade-1 hum-pauses noise-rise"
refused="chords-1-18-6.4-60-1 pad-2-25-2-55-1"
# shellcheck disable=SC2086
"$scripts/recordings.py" --short found $found $refused
# shellcheck disable=SC2086
"$scripts/recordings_table.py" --run "$run" found $found $refused > found.txt 2> found.err
cat found.txt
levels () { "$host" --measure "$1" | awk '$1 == "param" { for (i = 1; i <= NF; i++) if ($i == "dBFS") print $(i - 1) }'; }
apart () { paste <(levels "$1") <(levels "$2") | awk '{ d = $1 - $2; if (d < -1 || d > 1) n++ } END { print n + 0 }'; }
for name in padded-16-3 padded-fade-1; do
   check '[ "$(apart found/$name.wav found/padded-cut.wav)" = 0 ]' \
      "$name: levels against the cut: $(paste <(levels found/$name.wav) <(levels found/padded-cut.wav) | tr '\n' ' ')"
done
pauses () { awk -F'|' -v r="$1" '$2 == " " r " " { print $3 }' found.txt | grep -oE -- '[0-9]+\.[0-9]+' | head -n 1; }
within () { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a - b <= 2 && b - a <= 2) }'; }
check 'within "$(pauses padded-16-3)" "$(pauses padded-cut)"' "padded pauses: $(grep -E '^\| padded' found.txt)"
for name in $refused; do
   check 'grep -q "^| $name | refused: error: no stretch of .*; nothing written" found.txt && [ ! -e "found/$name-cleaned.wav" ]' \
      "music without a pause: $(grep "^| $name " found.txt)"
done
check 'grep -q "^| hum-pauses | to silence" found.txt' "a hum in the pauses: $(grep '^| hum-pauses ' found.txt)"
check 'grep -q "^warning: .*noise-rise.wav: the noise changes: in the pauses from [0-9.]* s to [0-9.]* s it lies 1[5-7]\.[0-9] dB above the level measured, and they will fall about [0-9]* dB only; .*--offset" found.err' \
   "the rise not told: $(grep noise-rise found.err)"
# The result of the noise that rises says the same of its pauses there.
check 'grep -q "^warning: .*noise-rise.wav: the noise fell [0-9.]* dB in the [0-9]* pauses\? where it lies at the thresholds and [0-9]\.[0-9] dB in the [0-9]* pauses\? where it lies 1[4-6]\.[0-9] dB over them .*clean that part apart" found.err' \
   "the rise's result not told: $(grep noise-rise found.err)"
check '[ "$(grep -c "^warning: " found.err)" = 2 ]' "warnings: $(cat found.err)"

# A voice in nothing but an editor's dither, plain or shaped: the rest is
# padding, and the refusal says so.
espeak-ng -w said.wav "Where were you when the lights went out?"
for shape in "" "-s"; do
   sox -V1 said.wav -r 44100 -p pad 3 3 | sox -V1 - -b 16 "voice-dither$shape.wav" dither $shape
   status=0
   "$host" --measure "voice-dither$shape.wav" > voice.txt 2> voice.err || status=$?
   check '[ "$status" = 1 ] && grep -q "^error: no stretch of voice-dither$shape.wav holds a steady sound for a quarter of a second, as a noise does, but its padding ([0-9.]* s of the dither of 16-bit samples), which is no part of the recording" voice.err' \
      "a voice in dither$shape: exit $status, $(cat voice.err)"
done

# Under 44.1 kHz: said so, and the result at the recording's rate with its
# frames, lined up with it: it lags the recording by the band split's own
# delay alone (3 ms here), not by the look-ahead's 19 ms. A result replaced
# keeps its bits. The result's line says how far its pauses fell.
check 'grep -q "^rate: rec/phone-8k.wav is at 8000 Hz, under the 44100 Hz the gate runs at least" c-phone-8k.txt' \
   "no rate line at 8 kHz: $(head -n 2 c-phone-8k.txt)"
check 'tail -n 2 c-phone-8k.txt | head -n 1 | grep -q "^result: the noise fell [0-9.]* dB in the [0-9]* pauses where it lies at the thresholds"' \
   "no result's line at 8 kHz: $(tail -n 2 c-phone-8k.txt)"
check '[ "$(soxi -V1 -r out/phone-8k.wav)" = 8000 ] && [ "$(soxi -V1 -s out/phone-8k.wav)" = "$(soxi -V1 -s rec/phone-8k.wav)" ] &&
   [ "$(soxi -V1 -c out/phone-8k.wav)" = 1 ]' "the 8 kHz result: $(soxi -V1 out/phone-8k.wav 2>&1 | grep -E 'Rate|Duration|Channels')"
lag="$(/usr/bin/python3 -c 'import subprocess, sys, numpy
a, b = (numpy.frombuffer(subprocess.run(["sox", "-V1", p, "-t", "f32", "-"], stdout=subprocess.PIPE).stdout, dtype=numpy.float32)
        for p in sys.argv[1:])
n = len(a)
c = numpy.fft.irfft(numpy.fft.rfft(b, 2 * n) * numpy.conj(numpy.fft.rfft(a, 2 * n)))
k = int(numpy.argmax(c))
print(k if k < n else k - 2 * n)' rec/phone-8k.wav out/phone-8k.wav)"
check '[ "$lag" -ge 0 ] && [ "$lag" -le 40 ]' "the 8 kHz result lags the recording by $lag frames"
chmod 0640 out/phone-8k.wav
"$run" rec/phone-8k.wav out/phone-8k.wav > /dev/null 2>&1
check '[ "$(stat -c %a out/phone-8k.wav)" = 640 ] && [ -z "$(find out -name ".*.tmp")" ]' "the 8 kHz result replaced: $(stat -c %a out/phone-8k.wav), $(ls -a out)"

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
# Then how far the noise fell in the pauses and the parts moved, as the host
# heard the result beside the recording while it wrote it: the pauses 60 dB
# or more lower, the quietest part within 2 dB of where it was; and last
# the result's name.
verdict="$(tail -n 2 printed.txt | head -n 1)"
said='^result: the noise fell ([0-9.]+) dB in the [0-9]+ pauses where it lies at the thresholds; the loudest part moved (-?[0-9.]+) dB, the quietest (-?[0-9.]+) dB$'
check '[[ "$verdict" =~ $said ]] && at_most 60 "${BASH_REMATCH[1]}" && at_most "${BASH_REMATCH[3]#-}" 2' "the result's line: $verdict"
check '[ "$(tail -n 1 printed.txt)" = "result: out/voices.wav" ]' "the last line: $(tail -n 1 printed.txt)"
# Thresholds 30 dB under the noise: the pauses do not fall, and that line
# is a warning on stderr, with how far over them the noise lies and the way
# out; the result is written all the same, exit 0, its name last.
status=0
"$run" --offset -30 rec/voices.wav out/low.wav > low.txt 2> low.err || status=$?
check '[ "$status" = 0 ] && grep -q "^warning: rec/voices.wav: the noise fell [0-9.]* dB in the [0-9]* pauses\? where it lies [23][0-9]\.[0-9] dB over them .* measure it again over one of those pauses alone (the longest: --stretch [0-9.]*,[0-9.]*), or raise every threshold with --offset [23][0-9]," low.err' \
   "thresholds under the noise: exit $status, $(cat low.err)"
check '! grep -q "^result: the noise" low.txt && [ "$(tail -n 1 low.txt)" = "result: out/low.wav" ] && [ -s out/low.wav ]' \
   "thresholds under the noise, printed: $(tail -n 2 low.txt)"
# Nothing changed since the last build: no call of cmake at all.
check '[ "$(builds)" = 1 ]' "cmake --build ran with nothing changed"
edit "$source"
"$run" rec/voices.wav out/voices.wav > /dev/null
check '[ "$(builds)" = 2 ]' "a changed source did not build"
check 'grep -q -- "--build .* -j[0-9]" cmake.log' "the build's jobs"
"$run" --jobs 2 rec/voices.wav out/voices.wav > /dev/null
check '[ "$(builds)" = 2 ]' "--jobs built with nothing changed"
for jobs in 2 " +02 "; do
   edit "$source"
   "$run" --jobs "$jobs" rec/voices.wav out/voices.wav > /dev/null 2>&1 || true
   check '[ "$(tail -n 1 cmake.log | grep -c -- "-j2$")" = 1 ]' "--jobs \"$jobs\" built with: $(tail -n 1 cmake.log)"
done

# A named stretch and an offset: the first pause's levels, every threshold
# 6 dB higher than the host's measure puts it there.
"$run" --stretch 0.2,1 --offset 6 rec/voices.wav out/voices.wav > stretch.txt
"$host" --measure rec/voices.wav --stretch 0.2,1 --offset 6 > expected.txt
# Its hum is said, and taken with the noise.
check 'grep -q "^noise: from 0.2 s for 1 s, as given; it holds tones in SUB, taken with the noise" stretch.txt' "the named stretch: $(grep '^noise' stretch.txt)"
check '[ "$(grep -- "^--param" stretch.txt)" = "$(tail -n 1 expected.txt)" ]' "the offset's thresholds"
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
# Mostly pause (one burst of the chord in 6 s of hiss): its noise is the
# hiss of most of its seconds, and no warning.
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
"$run" "$source" new/folder/out.wav > refused.txt 2>&1 || status=$?
check '[ "$status" = 1 ] && [ ! -e new ]' "a file that is no audio: exit $status, $(cat refused.txt)"
status=0
# shellcheck disable=SC2086
"$run" $given rec/voices.wav new/folder/ > refused.txt 2>&1 || status=$?
check '[ "$status" = 1 ] && [ ! -e new ]' "an output the host refuses: exit $status, $(cat refused.txt)"
check '"$run" --help | grep -q -- "--stretch START,LENGTH"' "--help"

# A slip in the options or the files is refused at once, exit 2 with the
# reason, before the packages are looked at or anything is built (a source
# changed since the last build, so that a build would show), and nothing is
# written. The recording is never its own output, by any path.
edit "$source"
ln -sf rec/voices.wav link.wav
ln -f rec/voices.wav hard.wav
sum="$(md5sum < rec/voices.wav)"
builds_before="$(builds)"
while IFS='|' read -r args reason; do
   : > dpkg.log
   status=0
   eval "set -- $args"
   "$run" "$@" > refused.txt 2>&1 || status=$?
   check '[ "$status" = 2 ] && grep -q "^error: .*$reason" refused.txt' "run.sh $args: exit $status, $(cat refused.txt)"
   check '[ ! -s dpkg.log ] && [ "$(builds)" = "$builds_before" ]' "run.sh $args went on to the packages or the build"
   check '[ -z "$(ls out/slip.* 2> /dev/null)" ] && [ ! -e ./--help ]' "run.sh $args wrote a file"
done << 'EOF'
--param a.wav rec/voices.wav out/slip.wav|expected I=V
--param 0=0,5 rec/voices.wav out/slip.wav|as a point, 0.5
--param 0=30 rec/voices.wav out/slip.wav|for 30 % write 0.3
--param 0=1e1 rec/voices.wav out/slip.wav|outside 0 to 1
--param 21=0.5 rec/voices.wav out/slip.wav|0 to 20
--param x=0.5 rec/voices.wav out/slip.wav|0 to 20
--param 14=0.5 --param +14=0.5 rec/voices.wav out/slip.wav|parameter 14 is set twice
--stretch 1,0 rec/voices.wav out/slip.wav|the length must be more than 0
--stretch 1e400,1 rec/voices.wav out/slip.wav|--stretch 1e400,1: the start must lie between 0 and
--stretch 0.1,0.0000000001 rec/voices.wav out/slip.wav|--stretch 0.1,0.0000000001: shorter than the quarter of a second
rec/voices.wav out/slip.flac|out/slip.flac: the result is a 32-bit float WAV file
rec/voices.wav out/slip.aiff|not what a name ending in .aiff says
rec/voices.wav out/slip.mp3|name it .wav
--offset -1,5 rec/voices.wav out/slip.wav|as a point, -1.5
--offset 120 rec/voices.wav out/slip.wav|from -100 to 100
--offset " 1,5 " rec/voices.wav out/slip.wav|1,5 is not a number: write its decimal point as a point, 1.5
--param " 2 = 0,5 " rec/voices.wav out/slip.wav|0,5 is not a number: write its decimal point as a point, 0.5
--jobs " 0 " rec/voices.wav out/slip.wav|count of jobs from 1 to
--jobs 2.5 rec/voices.wav out/slip.wav|count of jobs from 1 to
rec/voices.wav --help|--help after the files
rec/voices.wav out/slip.wav --offset 3|--offset after the files
-take.wav out/slip.wav|put -- before the files
missing.wav out/slip.wav|missing.wav: no such file
"" out/slip.wav|input's name is empty
rec/voices.wav ""|output's name is empty
rec/voices.wav rec/voices.wav|the recording would be replaced
rec/voices.wav ./rec/voices.wav|the recording would be replaced
rec/voices.wav rec/../rec/voices.wav|the recording would be replaced
rec/voices.wav link.wav|the recording would be replaced
rec/voices.wav hard.wav|the recording would be replaced
EOF
check '[ "$(md5sum < rec/voices.wav)" = "$sum" ]' "the recording was changed"
"$run" rec/voices.wav out/voices.wav > /dev/null
# Numbers as C writes them, in any of its forms, every option's value
# read by one rule: the blanks around it are no part of it.
for args in "--stretch 2e-1,+1. --offset 6e0" "--stretch ' 0.2 ,1 ' --offset ' 6'" "--offset '+6 ' --stretch 0.2,1"; do
   eval "set -- $args"
   "$run" "$@" rec/voices.wav out/voices.wav > written.txt 2>&1 || true
   check '[ "$(grep -- "^--param" written.txt)" = "$(grep -- "^--param" stretch.txt)" ]' \
      "$args against --stretch 0.2,1 --offset 6: $(grep -e "^--param" -e "^error" written.txt)"
done

# Some thresholds given: those go to the host in place of the measured
# ones, the rest measured; any other parameter goes on too. Without a
# file, the given ones take the place of the test signal's 30 %.
"$run" --param 0=0.2 --param 14=0.5 --param 17=1 rec/voices.wav out/some.wav > some.txt 2>&1 || true
measured="$(grep -- "^--param" printed.txt)"
for band in 2 4 6 8 10 12; do
   option="$(grep -o -- "--param $band=[0-9.e-]*" <<< "$measured")"
   check 'grep -q -- "^host: .* $option " some.txt' "band $band not measured with 0 and 14 given: $(cat some.txt)"
done
check '[ "$(grep -o -- "--param \(0\|14\)=[0-9.]*" <<< "$(grep "^host:" some.txt)" | tr "\n" " ")" = "--param 0=0.2 --param 14=0.5 " ]' \
   "thresholds 0 and 14 as given, once: $(grep '^host:' some.txt)"
check 'grep -q -- " --param 17=1 $" some.txt && [ -s out/some.wav ]' "the file with some thresholds given: $(cat some.txt)"
"$run" --param 0=0.5 > generated.txt 2>&1 || true
check 'grep -q "^result: " generated.txt' "a threshold given without a file: $(cat generated.txt)"
check 'tail -n 2 generated.txt | head -n 1 | grep -q "^result: the noise fell [0-9.]* dB in the [0-9]* pauses\? where it lies at the thresholds; "' \
   "the generated signal's result line: $(cat generated.txt)"

# A named stretch that runs past the end, or holds digital silence, holds
# no noise to measure: refused with the reason, exit 1, nothing written.
sox -n -r 48000 -c 2 -b 24 zeros.wav trim 0 1
sox zeros.wav rec/voices.wav framed.wav
while IFS='|' read -r stretch file reason; do
   status=0
   "$run" --stretch "$stretch" "$file" new/stretch.wav > refused.txt 2>&1 || status=$?
   check '[ "$status" = 1 ] && grep -q "^error: .*$reason" refused.txt && [ ! -e new ]' \
      "--stretch $stretch $file: exit $status, $(cat refused.txt)"
done << 'EOF'
0,1.5|framed.wav|holds digital silence from 0.000 s on
0.5,0.3|framed.wav|holds digital silence
0.94,1|framed.wav|holds digital silence from 0.940 s on
1,100|rec/voices.wav|runs past the end of rec/voices.wav
500,1|rec/voices.wav|starts past the end of rec/voices.wav
EOF
# The noise right after the silence is measured as in the recording itself.
"$run" --stretch 1.2,1 --offset 6 framed.wav out/framed.wav > framed.txt 2>&1 || true
check '[ "$(grep -- "^--param" framed.txt)" = "$(grep -- "^--param" stretch.txt)" ]' \
   "the stretch after the silence: $(grep -- "^--param" framed.txt)"

# Names that start with -, after --: read and written as named, their
# folder made.
cp rec/voices.wav ./-take.wav
status=0
"$run" -- -take.wav -out.wav > dash.txt 2>&1 || status=$?
check '[ "$status" = 0 ] && [ -s ./-out.wav ]' "-- -take.wav -out.wav: exit $status, $(cat dash.txt)"
status=0
"$run" --stretch 0.2,1 -- -take.wav new/-out.wav > dash.txt 2>&1 || status=$?
check '[ "$status" = 0 ] && [ -s new/-out.wav ]' "-- -take.wav new/-out.wav: exit $status, $(cat dash.txt)"
rm -rf new

# Each threshold printed so that it lies within 0.1 dB of its band's level,
# however quiet (the gate's law: 64 a up to 1/256, then evenly in dB up to
# 16 at 1), the level printed to 0.01 dB.
for volume in -20dB -120dB; do
   sox -R -n -r 44100 -b 32 -e floating-point -c 2 "quiet$volume.wav" synth 3 whitenoise vol "$volume"
   "$run" --stretch 0.5,2 "quiet$volume.wav" out/quiet.wav > quiet.txt 2>&1 || true
   while read -r band db setting; do
      check 'LC_ALL=C awk -v db="$db" -v v="$setting" "BEGIN {
            a = v <= 0.25 ? v / 64 : exp ((v - 0.25) / 0.75 * log (4096)) / 256
            d = 20 * log (a) / log (10) - db; exit !(d <= 0.105 && d >= -0.105) }"' \
         "at $volume, band $band at $db dBFS printed as $setting"
   done < <(awk '/^param / { print $2, $(NF - 5), $NF }' quiet.txt)
done

# In a locale whose decimal mark is a comma, every number read and printed
# as in C: the same thresholds, options as in C.
comma=""
if LC_ALL=de_DE.UTF-8 awk 'BEGIN { exit !(sprintf ("%.1f", 0.5) == "0,5") }' 2> /dev/null; then
   comma="env LC_ALL=de_DE.UTF-8"
elif mkdir -p "$work/locale" && localedef -i de_DE -f UTF-8 "$work/locale/de_DE.UTF-8" > /dev/null 2>&1; then
   comma="env LOCPATH=$work/locale LC_ALL=de_DE.UTF-8"
fi
if [ -z "$comma" ] || ! $comma awk 'BEGIN { exit !(sprintf ("%.1f", 0.5) == "0,5") }'; then
   echo "SKIP: no locale with a decimal comma is installed, and localedef could not make one"
else
   status=0
   $comma "$run" rec/voices.wav out/comma.wav > comma.txt 2>&1 || status=$?
   check '[ "$status" = 0 ] && [ "$(grep -- "^--param" comma.txt)" = "$measured" ]' \
      "in a comma locale: exit $status, $(grep -e "^--param" -e "^error" comma.txt)"
   status=0
   $comma "$run" --stretch 0.2,1 --offset 6 rec/voices.wav out/comma.wav > comma.txt 2>&1 || status=$?
   check '[ "$status" = 0 ] && [ "$(grep -- "^--param" comma.txt)" = "$(grep -- "^--param" stretch.txt)" ]' \
      "--stretch and --offset in a comma locale: exit $status, $(grep -e "^--param" -e "^error" comma.txt)"
   $comma "$run" > comma.txt 2>&1 || true
   check 'sed -n "s/^noise in the pauses: \(.*\) dB before, \(.*\) dB after (\(.*\) dB lower)$/\1 \2 \3/p" comma.txt |
      LC_ALL=C awk "{ d = \$1 - \$2 - \$3; exit !(NF == 3 && d < 0.051 && d > -0.051) }"' \
      "the test signal's pauses in a comma locale: $(grep "^noise in" comma.txt)"
fi

# The printed lines show what runs: a threshold given with --param stands
# in its row and in the --param line, with the other parameters given, and
# the host gets that line; copied, it repeats the run.
"$run" --param 2=0.3 --param 17=0 rec/voices.wav out/shown.wav > shown.txt 2>&1 || true
line="$(grep -- "^--param" shown.txt || true)"
check 'grep -q "^param 2  LOW .* dBFS  threshold  30.00 %  0.3  as given$" shown.txt' "the given threshold's row: $(grep '^param 2 ' shown.txt)"
check '[[ "$line" == *"--param 2=0.3 --param 4="* ]] && [[ "$line" == *" --param 14="*" --param 17=0" ]]' "the --param line: $line"
check '[ "$(grep "^host: " shown.txt | sed "s/^host: .* --out out\/shown.wav //; s/ $//")" = "$line" ]' \
   "the host's parameters against the --param line: $(grep '^host: ' shown.txt)"
status=0
# shellcheck disable=SC2086
"$run" $line rec/voices.wav out/again.wav > again.txt 2>&1 || status=$?
check '[ "$status" = 0 ] && cmp -s out/shown.wav out/again.wav' "the --param line copied did not repeat the run: exit $status, $(cat again.txt)"

# A stretch is refused before the build for what the host would refuse it
# after, with the host's reason and the value as given; what passes is
# measured as given.
edit "$source"
builds_before="$(builds)"
for value in 1e400,1 0.1,0.0000000001 0,0.2499 -1,1 1,1e400 1e10,1 1,nan 1:30,2 0.2; do
   : > dpkg.log
   status=0
   "$run" --stretch "$value" rec/voices.wav out/slip.wav > refused.txt 2>&1 || status=$?
   hosts="$("$host" --measure rec/voices.wav --stretch "$value" 2>&1 | head -n 1 || true)"
   check '[ "$status" = 2 ] && [ ! -s dpkg.log ] && [ "$(head -n 1 refused.txt)" = "$hosts; see scripts/run.sh --help" ]' \
      "--stretch $value: run.sh exit $status, $(cat refused.txt); the host: $hosts"
done
check '[ "$(builds)" = "$builds_before" ]' "a stretch refused went on to the build"
for value in 0,0.25 " 0.2 , 1" 1e-400,1; do
   status=0
   "$run" --stretch "$value" rec/voices.wav out/stretch.wav > stretch-taken.txt 2>&1 || status=$?
   check '[ "$status" = 0 ] && grep -q "^noise: from .* as given" stretch-taken.txt' "--stretch \"$value\": exit $status, $(cat stretch-taken.txt)"
done

# The output is what its name says: a WAV file's name in any case is taken.
status=0
# shellcheck disable=SC2086
"$run" $given rec/voices.wav out/upper.WAV > /dev/null 2>&1 || status=$?
check '[ "$status" = 0 ] && [ "$(soxi -V1 -t out/upper.WAV)" = wav ]' "out/upper.WAV: exit $status"

# Under 44.1 kHz every line names the user's files, none the copies at
# 44.1 kHz, a refusal too; a loud recording's samples that sox clips on the
# way are said.
"$run" rec/phone-8k.wav out/named.wav > named.txt 2> named.err || true
check 'grep -q "^measured: rec/phone-8k.wav brought to 44100 Hz, 1 channel, " named.txt && grep -q "^host: .* --in rec/phone-8k.wav --out out/named.wav --param " named.txt' \
   "the lines at 8 kHz: $(cat named.txt named.err)"
status=0
"$run" --stretch 100,1 rec/phone-8k.wav out/past.wav > past.txt 2>&1 || status=$?
check '[ "$status" = 1 ] && grep -q "^error: --stretch 100,1: the stretch starts past the end of rec/phone-8k.wav" past.txt' \
   "a refusal at 8 kHz: exit $status, $(cat past.txt)"
check '! grep -e velq-run -e -44100 named.txt named.err past.txt' "a copy at 44.1 kHz named"
sox -R -n -r 8000 -b 16 burst.wav synth 0.5 square 440 vol 0.99 pad 1 1
sox burst.wav bursts.wav repeat 2
sox -R -n -r 8000 -b 16 hiss-8k.wav synth 7.5 whitenoise vol 0.003
sox -m -v 1 bursts.wav -v 1 hiss-8k.wav -b 16 loud-8k.wav
status=0
"$run" loud-8k.wav out/loud-8k.wav > loud.txt 2> loud.err || status=$?
check '[ "$status" = 0 ] && grep -q "^warning: sox clipped [0-9]* samples at full scale bringing loud-8k.wav to 44100 Hz: " loud.err' \
   "clipping at 8 kHz: exit $status, $(cat loud.err)"
check '! grep -e velq-run -e -44100 loud.txt loud.err' "a copy at 44.1 kHz named: $(cat loud.err)"

# A rate that the plug-in cannot run is refused before any file is made
# (TMPDIR stays empty), with the reason and nothing written: a header
# saying 2 Hz, a recording at 4 kHz, one above 768 kHz.
printf 'RIFF\044\002\0\0WAVEfmt \020\0\0\0\001\0\001\0\002\0\0\0\004\0\0\0\002\0\020\0data\0\002\0\0' > two-hz.wav
head -c 512 /dev/zero | tr '\0' '\001' >> two-hz.wav
sox -R -n -r 4000 -b 16 four-khz.wav synth 2 whitenoise vol 0.01
sox -R -n -r 800000 -b 16 fast.wav synth 0.5 whitenoise vol 0.01
mkdir -p private-tmp
while IFS='|' read -r file reason; do
   status=0
   TMPDIR="$work/private-tmp" "$run" "$file" out/rate.wav > refused.txt 2>&1 || status=$?
   check '[ "$status" = 1 ] && grep -q "^error: $file is at $reason" refused.txt && [ -z "$(ls -A private-tmp)" ] && [ ! -e out/rate.wav ]' \
      "$file: exit $status, $(cat refused.txt); in TMPDIR: $(ls -A private-tmp)"
done << 'EOF'
two-hz.wav|2 Hz: under 8000 Hz
four-khz.wav|4000 Hz: under 8000 Hz
fast.wav|800000 Hz: above 768000 Hz
EOF

# A call runs the plug-in its checkout built, whole: not what another
# checkout installs into ~/.vst while it measures (its host here puts a
# file that is no plug-in there), nor what this checkout's next build
# relinks meanwhile (that build waits for it).
other="$work/other"
mkdir -p "$other/build-release/plugin/VST" "$other/build-release/tools"
cp -r "$scripts" "$other/scripts"
mkdir -p "$other/dsp"
echo "a source file" > "$other/dsp/source.cpp"
cp "$plugin" "$other/build-release/plugin/VST/VELQ Variz Vostane.so"
cp "$host" "$other/velq_host"
: > "$other/build-release/build.ninja"
printf '%s\n' "CMAKE_HOME_DIRECTORY:INTERNAL=$other" CMAKE_GENERATOR:INTERNAL=Ninja \
   CMAKE_BUILD_TYPE:STRING=Release VELQ_BUILD_TESTS:BOOL=OFF > "$other/build-release/CMakeCache.txt"
cat > "$other/build-release/tools/velq_host" << EOF
#!/bin/sh
if [ "\$1" = --measure ]; then
   echo "another checkout's plug-in" > "\$HOME/.vst/VELQ Variz Vostane.so"
   if [ -n "\${HOLD:-}" ]; then
      : > "$work/measuring"
      i=0
      while [ ! -e "$work/go" ] && [ \$i -lt 400 ]; do sleep 0.05; i=\$((i + 1)); done
   fi
fi
exec "$other/velq_host" "\$@"
EOF
chmod +x "$other/build-release/tools/velq_host"
rm -f measuring go
HOLD=1 "$other/scripts/run.sh" rec/voices.wav out/own.wav > own.txt 2>&1 &
first=$!
for _ in $(seq 200); do [ -e measuring ] && break; sleep 0.05; done
edit "$other/dsp/source.cpp"
LINK_SECONDS=3 "$other/scripts/run.sh" rec/voices.wav out/own-next.wav > own-next.txt 2> own-next.err &
next=$!
for _ in $(seq 200); do grep -q "^waiting: " own-next.err && break; sleep 0.05; done
: > go
status=0
wait "$first" || status=$?
check '[ "$status" = 0 ] && [ -s out/own.wav ] && grep -qF "host: $other/build-release/tools/velq_host $other/build-release/plugin/VST/VELQ\ Variz\ Vostane.so --check --in" own.txt' \
   "a call whose ~/.vst another checkout replaced, or whose checkout relinked its plug-in: exit $status, $(cat own.txt)"
status=0
wait "$next" || status=$?
check '[ "$status" = 0 ] && [ -s out/own-next.wav ] && ! grep -q "^waiting: " own-next.txt &&
   [ "$(grep "^waiting: " own-next.err)" = "waiting: calls of scripts/run.sh still run the plug-in of $other/build-release, which this call'\''s build replaces" ]' \
   "the build after it: exit $status, $(cat own-next.txt own-next.err)"
"$run" rec/voices.wav out/plain.wav > /dev/null
check 'cmp -s out/own.wav out/plain.wav' "the call in the other checkout cleaned otherwise than this one's"

# Calls at once in one checkout, packages missing and a source changed:
# one installs the packages while the others wait, one builds and the
# others find it done; the plug-in is installed once, whole.
edit "$source"
rm -f "$HOME/.vst/VELQ Variz Vostane.so"
before="$(builds)"
: > apt-get.log
pids=()
for k in 1 2 3; do
   # shellcheck disable=SC2086
   PACKAGES_MISSING=1 LINK_SECONDS=2 "$run" $given rec/voices.wav "out/at-once$k.wav" > "at-once$k.txt" 2> "at-once$k.err" &
   pids+=($!)
done
for k in 1 2 3; do
   status=0
   wait "${pids[$((k - 1))]}" || status=$?
   check '[ "$status" = 0 ] && [ -s "out/at-once$k.wav" ]' "call $k at once: exit $status, $(cat "at-once$k.txt" "at-once$k.err")"
done
check '[ "$(builds)" = $((before + 1)) ]' "three calls at once built $(($(builds) - before)) times"
check '[ "$(cat at-once*.txt | grep -c "^installed: ")" = 1 ]' "three calls at once installed $(cat at-once*.txt | grep -c "^installed: ") times"
check 'cmp -s "$plugin" "$HOME/.vst/VELQ Variz Vostane.so"' "the plug-in installed by calls at once is not the one built"
check '[ "$(grep -c "^install " apt-get.log)" = 3 ] && ! grep -q overlap apt-get.log' \
   "the packages of three calls at once: $(cat apt-get.log)"
# The two that wait say so on stderr, each once, with what the call they
# wait for does: installs the packages, checks its build or builds.
check '! grep -q "^waiting: " at-once*.txt && [ "$(cat at-once*.err | grep -c "^waiting: ")" = 2 ] &&
   [ -z "$(cat at-once*.err | grep "^waiting: " | grep -vxF -e "waiting: another call of scripts/run.sh builds $build" \
      -e "waiting: another call of scripts/run.sh checks $build" \
      -e "waiting: another call of scripts/run.sh checks the packages the build needs, installing those missing")" ]' \
   "the waiting lines of three calls at once: $(cat at-once*.txt at-once*.err | grep "waiting")"

# A loop over a folder of recordings in the checkout, its results written
# into the checkout, a source changed before it: three calls, each started
# while the one before runs the plug-in, build once and run the plug-in
# together (each call's host waits, at most 20 s, until all three run it).
# A result or a recording in the checkout is no change of what the build
# reads, nor is a file under out/, build-release/ or .git/, or beside the
# sources; a new source in a source folder, which the build's glob takes
# whether git tracks it or not, is one, and so is a source removed.
mkdir -p "$checkout/recordings" together
for k in 1 2 3; do cp rec/voices.wav "$checkout/recordings/take$k.wav"; done
cp "$build/tools/velq_host" "$work/velq_host"
cat > "$build/tools/velq_host" << EOF
#!/bin/sh
case " \$* " in
*" --in "*)
   : > "$work/together/\$\$"
   i=0
   while [ "\$(ls "$work/together" | wc -l)" -lt 3 ] && [ \$i -lt 400 ]; do sleep 0.05; i=\$((i + 1)); done
   [ \$i -lt 400 ] || echo alone >> "$work/together.log" ;;
esac
exec "$work/velq_host" "\$@"
EOF
edit "$source"
before="$(builds)"
: > together.log
pids=()
for k in 1 2 3; do
   "$run" "$checkout/recordings/take$k.wav" "$checkout/cleaned/take$k.wav" > "loop$k.txt" 2> "loop$k.err" &
   pids+=($!)
   for _ in $(seq 600); do [ "$(ls together | wc -l)" -ge "$k" ] && break; sleep 0.05; done
done
for k in 1 2 3; do
   status=0
   wait "${pids[$((k - 1))]}" || status=$?
   check '[ "$status" = 0 ] && [ -s "$checkout/cleaned/take$k.wav" ]' "call $k of the loop: exit $status, $(cat "loop$k.txt" "loop$k.err")"
done
check '[ "$(builds)" = $((before + 1)) ]' "three calls writing into the checkout built $(($(builds) - before)) times"
check '[ ! -s together.log ] && ! grep -q "^waiting: " loop*.err' \
   "three calls writing into the checkout did not run together: $(cat together.log; grep -h "^waiting: " loop*.err)"
cp "$work/velq_host" "$build/tools/velq_host"
mkdir -p "$checkout/.git/objects" "$checkout/out" "$checkout/docs"
for file in .git/objects/pack out/noisy_input.wav build-release/notes.txt recordings/take4.wav docs/notes.md notes.txt; do
   before="$(builds)"
   echo "not read by the build" > "$checkout/$file"
   # shellcheck disable=SC2086
   "$run" $given rec/voices.wav "$checkout/cleaned/again.wav" > /dev/null
   check '[ "$(builds)" = "$before" ]' "$file made a build"
done
for change in "echo new > $checkout/dsp/added.cpp" "rm $checkout/dsp/added.cpp" "echo new > $checkout/CMakeLists.txt"; do
   before="$(builds)"
   eval "$change"
   # shellcheck disable=SC2086
   "$run" $given rec/voices.wav "$checkout/cleaned/again.wav" > /dev/null
   check '[ "$(builds)" = $((before + 1)) ]' "no build after $change"
done

# What the build reads is judged by content: a time that moved over the
# same content is no change, and content that came with an older time, or
# with the very size and times of the file it replaced, is one, as an
# archive unpacked over the checkout, rsync -a or cp -p bring it; the build
# tool, which judges by times, is made to see it (the fake one logs what it
# would compile). The same holds for the build's configuration. The case
# marked settle waits until the last call's listing is kept, so that it is
# the listing, where only the change time moved, that must tell the change.
mkdir -p release/dsp
echo "the source of an earlier release" > release/dsp/source.cpp
touch -d '2001-01-01 12:00' release/dsp/source.cpp
tar -C release -cf release.tar dsp
while IFS='|' read -r change settle built compiled; do
   # shellcheck disable=SC2086
   [ -z "$settle" ] || { sleep 2.1; "$run" $given rec/voices.wav "$checkout/cleaned/again.wav" > /dev/null 2>&1 || true; }
   before="$(builds)"
   eval "$change"
   # shellcheck disable=SC2086
   "$run" $given rec/voices.wav "$checkout/cleaned/again.wav" > /dev/null 2>&1 || true
   check '[ "$(builds)" = $((before + built)) ] && { [ "$built" = 0 ] || [ "$(tail -n 1 compiled.log)" = "compiles: $compiled" ]; }' \
      "$change: $(($(builds) - before)) builds, the build tool would compile: $(tail -n 1 compiled.log)"
done << EOF2
touch "\$source"||0|
echo "older content" > old.cpp && touch -d '2002-01-01' old.cpp && cp -p old.cpp "\$source"||1|dsp/source.cpp 
tar -C "\$checkout" -xf release.tar||1|dsp/source.cpp 
printf '%s\n' "the source of an earlier releasE" > same.cpp && touch -r "\$source" same.cpp && cp -p same.cpp "\$source"|settle|1|dsp/source.cpp 
echo "CMAKE_CXX_FLAGS:STRING=-O1" >> "\$build/CMakeCache.txt"||1|
EOF2

# A package the build uses in another version: the tree is made anew,
# configured and built once, whatever its files' times; and again when the
# version goes back. A copy of the package database stands for the
# machine's, JUCE's data a release on in it.
mkdir -p dpkg
sed '/^Package: juce-modules-source-data$/,/^$/ s/^Version: .*/&+1/' "${DPKG_ADMINDIR:-/var/lib/dpkg}/status" > dpkg/status
check '! cmp -s dpkg/status "${DPKG_ADMINDIR:-/var/lib/dpkg}/status"' "no JUCE package to change the version of"
for admin in "$work/dpkg" "${DPKG_ADMINDIR:-}"; do
   : > "$build/left by the last build"
   before="$(builds)"
   configured="$(configures)"
   for _ in 1 2; do
      # shellcheck disable=SC2086
      env ${admin:+"DPKG_ADMINDIR=$admin"} "$run" $given rec/voices.wav out/upgraded.wav > upgraded.txt 2>&1 || true
   done
   check '[ "$(builds)" = $((before + 1)) ] && [ "$(configures)" = $((configured + 1)) ] && [ ! -e "$build/left by the last build" ] && [ -s out/upgraded.wav ]' \
      "JUCE's package version changed (${admin:-back}): $(($(builds) - before)) builds, $(($(configures) - configured)) configurations, $(ls "$build"); $(cat upgraded.txt)"
done

# A call stopped during its build, by Ctrl-C (which reaches its whole
# process group) or by a signal to it alone: its build stops with it, the
# compiler in its own group too, and it ends by the signal; nothing of it
# is left, no process of the build, no lock held, no file. Two calls after
# it build once, the second finding it done.
alive () {
   local pid state
   for pid in $(cat build.pids); do
      state="$(sed -n 's/.*) \([A-Z]\) .*/\1/p' "/proc/$pid/stat" 2> /dev/null || true)"
      [ -z "$state" ] || [ "$state" = Z ] || echo "$pid"
   done
}
made_by_calls () {
   find "$build" "$HOME/.vst" "$work/out" -mindepth 1 -maxdepth 2 | sort
}
# A shell ignores for good a signal that it was started ignoring: a test
# started so cannot stop a call by it.
ignored="$(awk '/^SigIgn:/ { print $2 }' /proc/$$/status)"
while IFS='|' read -r signal whom code; do
   if (( 0x$ignored & (1 << ($(kill -l "$signal") - 1)) )); then
      echo "SKIP: SIG$signal is ignored in this test's process, as in the calls it makes"
      continue
   fi
   edit "$source"
   : > build.pids
   made_by_calls > made.txt
   set -m
   # shellcheck disable=SC2086
   BUILD_SECONDS=30 "$run" $given rec/voices.wav out/stopped.wav > stopped.txt 2>&1 &
   call=$!
   set +m
   for _ in $(seq 200); do [ "$(wc -l < build.pids)" -ge 3 ] && break; sleep 0.05; done
   if [ "$whom" = group ]; then kill -"$signal" -- "-$call"; else kill -"$signal" "$call"; fi
   status=0
   wait "$call" || status=$?
   check '[ "$status" = "$code" ] && [ -z "$(alive)" ] && made_by_calls | cmp -s - made.txt &&
      flock -n "$build/run.lock" true && flock -n "$build/build.lock" true && flock -n "$build/use.lock" true' \
      "a call stopped by SIG$signal during its build: exit $status, $(wc -l < build.pids) processes of the build of which still running: $(alive); files left: $(made_by_calls | comm -13 made.txt -); $(cat stopped.txt)"
   for pid in $(alive); do kill -KILL "$pid"; done
done << 'EOF2'
INT|group|130
TERM|call|143
EOF2
before="$(builds)"
for k in 1 2; do
   # shellcheck disable=SC2086
   "$run" $given rec/voices.wav "out/after-stop$k.wav" > /dev/null 2>&1 || true
done
check '[ "$(builds)" = $((before + 1)) ] && [ -s out/after-stop2.wav ]' "two calls after a stopped one built $(($(builds) - before)) times"

# The folders run.sh judges a change by are every folder of this checkout
# that the build reads: all but the tests, benchmarks, documents and
# scripts, which a build of the plug-in and the host leaves alone.
real="$(cd "$scripts/.." && pwd)"
if git -C "$real" rev-parse --git-dir > /dev/null 2>&1; then
   listed="$(sed -n 's/^sources=(\(.*\))$/\1/p' "$scripts/run.sh" | tr ' ' '\n' | sort)"
   read_by_build="$(git -C "$real" ls-files | sed 's,/.*,,' | sort -u | grep -vxE 'tests|bench|docs|scripts|\.ci|\.gitignore|README\.md')"
   check '[ "$listed" = "$read_by_build" ]' "run.sh's sources: $(echo $listed); the checkout's: $(echo $read_by_build)"
fi

# The packages run.sh judges a change by hold every file from outside the
# checkout and its tree that a build of the plug-in and the host read, as
# the tree that built the host under test records them, and the compiler.
tree="$(dirname "$host")"
while [ "$tree" != / ] && [ ! -f "$tree/build.ninja" ]; do tree="$(dirname "$tree")"; done
if [ -f "$tree/CMakeCache.txt" ] && [ -n "$real_ninja" ]; then
   eval "$(sed -n '/^build_packages=(/,/)$/p' "$scripts/run.sh")"
   compiler="$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$tree/CMakeCache.txt")"
   used="$({ "$real_ninja" -C "$tree" -t deps |
         awk '/^[^ ].*: #deps/ { keep = $1 !~ /^(tests|bench)\// } /^ +\// && keep { print $1 }' | grep -v -e "^$real/" -e "^$tree/"
      echo "$compiler"; "$compiler" -print-prog-name=cc1plus; } |
      xargs realpath -e | sort -u | xargs dpkg -S 2> /dev/null | sed 's/: .*//' | tr ',' '\n' | sed 's/^ *//; s/:.*//' | sort -u || true)"
   missing=""
   for package in $used; do
      covered=""
      for pattern in "${build_packages[@]}"; do
         # shellcheck disable=SC2053
         [[ "$package" != $pattern ]] || covered=yes
      done
      [ -n "$covered" ] || missing="$missing $package"
   done
   check '[ -n "$used" ] && [ -z "$missing" ]' "packages the build reads that run.sh does not judge a change by:$missing (of: $(echo $used))"
fi

[ "$fail" -eq 0 ] && echo "run.sh: every check passed"
exit "$fail"
