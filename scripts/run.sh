#!/usr/bin/env bash
# Installs what is needed, builds the plug-in in Release, installs it into
# ~/.vst and removes noise from an audio file with the headless host and the
# plug-in this checkout built, each band's threshold at the level of the
# recording's own noise there.
#   scripts/run.sh [OPTIONS] [--] [INPUT [OUTPUT]]
# The noise is measured by the host with the gate's own ears (velq_host
# --measure): the quiet, steady frames of INPUT, all of them, band by band;
# printed are where it lies, each band's level and threshold (a threshold
# given with --param in its row), the --param options that go to the host
# and the host's command line, so that a run can be seen and repeated. A
# file that holds no noise alone (music without a pause) is refused with the
# reason, exit 1, and nothing is written; a file of noise alone is cleaned
# with a "warning:" line on stderr. A recording under 44.1 kHz, which the
# plug-in would run as at 44.1 kHz, is measured and cleaned at 44.1 kHz and
# brought back to its own rate (sox; a sample it clips on the way is warned
# of), its lines naming INPUT and OUTPUT; a rate under 8000 Hz or above
# 768000 Hz is refused, exit 1, before any file is made. OUTPUT is
# out/processed.wav by default, a 32-bit float WAV file at the input's rate
# (a name that ends in another format's extension, such as .flac, is refused
# before anything runs); it has the frames the input holds and lines up
# with it in time: the host feeds the plug-in's latency through. Without
# INPUT a generated noisy test signal (tone bursts over a steady hiss) is
# processed with every threshold at 30 %, and the levels of its pauses and
# of its tone bursts are printed before and after. The host hears the
# result beside the input as it writes it (velq_host --check): before the
# last line, "result: OUTPUT", a line says how far the noise fell in the
# pauses between the parts and how far the loudest and the quietest part
# moved; where the pauses fell less than the thresholds promise, or a part
# lost more than 3 dB, that line is a "warning:" on stderr with the way
# out, the result written all the same.
# Options, given before the files (a file whose name starts with - goes
# after --); a value that is none, such as --param a.wav, is refused before
# anything is installed or built:
#   --stretch START,LENGTH  measure the noise there (seconds, LENGTH a
#                           quarter of a second or more) instead; a stretch
#                           that runs past the end, or holds digital
#                           silence, is refused
#   --offset DB             move every threshold by DB (-100 to 100) from
#                           the noise's level, up when positive
#   --param I=V             set parameter I (0 to 20) to V (0 to 1, with a
#                           point, such as 0.3); a threshold (0, 2, ... 14)
#                           given so is taken in place of the measured one,
#                           with all eight given nothing is measured; any
#                           other parameter goes on to the host
#   --jobs N                build with at most N jobs (default: every core)
#   -h, --help              this text
# Every value is read by one rule: blanks around it are no part of it, and
# numbers are written as in C whatever the locale (a point for the decimal
# point, an exponent if wanted). OUTPUT may not be INPUT itself, by any
# path. What is done already is skipped (the packages, the configuration,
# the build while nothing it reads changed since the last one: the content
# of its sources and configuration, whatever their files' times say, and
# the versions of the packages it compiles with; the copy into ~/.vst), so
# that a loop over many files, its results written into the checkout or
# not, pays for the host and the measuring alone; calls at once in one
# checkout build once, the others waiting for it, and a build waits for the
# calls of its checkout that still run the plug-in it replaces, a
# "waiting:" line on stderr saying for what. A call stopped by a signal
# stops its build and ends once the build's last process has, leaving
# nothing of its own behind.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
usage () {
   sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
}
refuse () {
   echo "error: $*; see scripts/run.sh --help" >&2
   exit 2
}

# Numbers as the host reads them, C notation in any locale: a sign if
# wanted, digits with a point, an exponent if wanted.
number='^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$'
# holds X CONDITION: whether CONDITION holds for the number X, read as v.
holds () {
   LC_ALL=C awk -v x="$1" "BEGIN { v = x + 0; exit !($2) }"
}
# Every option's value is read by this one rule, the host's: the blanks
# around it are no part of it, and a number is in C's notation, one written
# with a decimal comma refused with the point it needs. $1: the option as
# given, for a refusal; $2: the value's text; $3, given when a number is
# wanted: what is expected, said when it is none. Sets value.
value_of () {
   value="${2#"${2%%[![:space:]]*}"}"
   value="${value%"${value##*[![:space:]]}"}"
   [ $# -ge 3 ] && [[ ! "$value" =~ $number ]] || return 0
   [[ "$value" != *,* ]] || [[ ! "${value//,/.}" =~ $number ]] ||
      refuse "$1: $value is not a number: write its decimal point as a point, ${value//,/.}"
   refuse "$1: ${value:-an empty value} is not a number${3:+: $3}"
}
# --param I=V, checked as the host checks it, so that a slip is found
# before the packages and the build.
declare -A given=()
param () {
   local index
   [[ "$1" == *=* ]] || refuse "--param $1: expected I=V, a parameter's number and its value from 0 to 1, such as 0=0.3"
   value_of "--param $1" "${1%%=*}"
   index="$value"
   # The plug-in's parameters are 0 to 20 (velq_host PLUGIN --info lists them).
   [[ "$index" =~ ^\+?0*([0-9]{1,2})$ ]] && [ "$((10#${BASH_REMATCH[1]}))" -le 20 ] ||
      refuse "--param $1: $index is no parameter's number: they are 0 to 20 (velq_host PLUGIN --info lists them)"
   index="$((10#${BASH_REMATCH[1]}))"
   value_of "--param $1" "${1#*=}" "values are 0 to 1, such as 0.3"
   [ "$index" -le 14 ] && [ $((index % 2)) = 0 ] || others+=(--param "$index=$value")
   if ! holds "$value" 'v >= 0 && v <= 1'; then
      holds "$value" 'v > 1 && v <= 100' &&
         refuse "--param $1: the value $value lies outside 0 to 1: values are 0 to 1, for $value % write" \
            "$(LC_ALL=C awk -v x="$value" 'BEGIN { printf "%.10g", x / 100 }')"
      refuse "--param $1: the value $value lies outside 0 to 1: values are 0 to 1"
   fi
   [ -z "${given[$index]:-}" ] || refuse "--param $1: parameter $index is set twice"
   given[$index]="$value"
}

# --stretch START,LENGTH, checked as the host checks it: what passes here
# is not refused after the build for itself.
stretch_check () {
   local start length
   [[ "$1" == *,* ]] || refuse "--stretch $1: expected START,LENGTH in seconds, such as 12.5,2"
   value_of "--stretch $1" "${1%%,*}" ""
   start="$value"
   holds "$start" 'v >= 0 && v <= 1e9' || refuse "--stretch $1: the start must lie between 0 and 1000000000 seconds"
   value_of "--stretch $1" "${1#*,}" ""
   length="$value"
   holds "$length" 'v > 0 && v <= 1e9' ||
      refuse "--stretch $1: the length must be more than 0 and at most 1000000000 seconds"
   holds "$length" 'v >= 0.25' ||
      refuse "--stretch $1: shorter than the quarter of a second the measure takes a noise from: name 0.25 seconds or more"
}

stretch=""
offset=""
jobs="$(nproc)"
others=()
files=""
while [ $# -gt 0 ]; do
   case "$1" in
   -h|--help) usage; exit 0 ;;
   --stretch|--offset|--param|--jobs)
      [ $# -ge 2 ] || refuse "$1 needs a value"
      case "$1" in
      --stretch)
         stretch_check "$2"
         stretch="$2" ;;
      --offset)
         value_of "--offset $2" "$2" "expected dB from -100 to 100, such as -3 or 2.5"
         holds "$value" 'v >= -100 && v <= 100' || refuse "--offset $2: expected dB from -100 to 100, such as -3 or 2.5"
         offset="$value" ;;
      --param) param "$2" ;;
      --jobs)
         value_of "--jobs $2" "$2" "expected a count of jobs from 1 to 999999"
         [[ "$value" =~ ^\+?0*([1-9][0-9]{0,5})$ ]] || refuse "--jobs $2: expected a count of jobs from 1 to 999999"
         jobs="${BASH_REMATCH[1]}" ;;
      esac
      shift 2 ;;
   --) shift; files="named"; break ;;
   -?*) refuse "unknown option $1 (for a file whose name starts with -, put -- before the files)" ;;
   *) break ;;
   esac
done
[ -n "$files" ] || for file in "$@"; do
   [[ "$file" != -?* ]] ||
      refuse "$file after the files: options go before them (for a file whose name starts with -, put -- before the files)"
done
[ $# -le 2 ] || refuse "more than an input and an output"
[ $# -lt 1 ] || [ -n "$1" ] || refuse "the input's name is empty"
[ $# -lt 2 ] || [ -n "$2" ] || refuse "the output's name is empty"
input="${1:-}"
output="${2:-$root/out/processed.wav}"
# Names that sox, dirname and mkdir would take for options.
[[ "$input" != -* ]] || input="./$input"
[[ "$output" != -* ]] || output="./$output"
if [ -z "$input" ] && { [ -n "$stretch" ] || [ -n "$offset" ]; }; then
   refuse "--stretch and --offset measure an input file; none was given"
fi
if [ -n "$input" ]; then
   [ -e "$input" ] || refuse "$input: no such file"
   [ ! -d "$input" ] && [ -r "$input" ] || refuse "$input: not a file that can be read"
   # By any path: a link, another name of the folder, a hard link. The
   # cleaning would replace the recording it comes from.
   [[ ! "$input" -ef "$output" ]] ||
      refuse "the output $output is the input $input itself: the recording would be replaced by its cleaning; name another output"
fi
# The result is a WAV file whatever its name: a name that promises another
# format would hold what its readers do not expect.
kind="$(basename -- "$output")"
if [[ "$kind" == ?*.* ]] && [[ ! "${kind##*.}" =~ ^[Ww][Aa][Vv][Ee]?$ ]]; then
   refuse "$output: the result is a 32-bit float WAV file, not what a name ending in .${kind##*.} says: name it .wav, and convert it after if wanted (sox RESULT.wav RESULT.${kind##*.})"
fi

build="$root/build-release"
# What a call makes for itself (a copy beside its target, a work folder) is
# removed however it ends.
temporaries=()
made=""
building=""
finish () {
   rm -rf -- "${temporaries[@]}"
}
# The output's folders that this call made (made, the topmost), taken away
# again while they are empty.
unmake () {
   local d
   d="$(dirname "$output")"
   while [ -n "$made" ] && rmdir "$d" 2> /dev/null && [ "$d" != "$made" ]; do d="$(dirname "$d")"; done
}
# A call stopped by a signal stops its build: the build's process group is
# told to stop, and the call waits until the build's last process, those
# in the compiler's own groups too, has let go of the lock file that they
# all hold; then it removes what it made and ends by that signal, as a
# shell or a loop that ran it expects (130 for INT, 143 for TERM).
stop () {
   trap '' INT TERM HUP
   exec 7>&-
   if [ -n "$building" ]; then
      kill -TERM -- "-$building" 2> /dev/null || true
      wait "$building" 2> /dev/null || true
      flock -w 60 "$build/build.lock" true || true
   fi
   finish || true
   unmake
   trap - "$1" EXIT
   kill -"$1" "$$"
}
trap finish EXIT
trap 'stop INT' INT
trap 'stop TERM' TERM
trap 'stop HUP' HUP
# One call at a time installs packages, configures, builds and installs the
# plug-in: calls at once (a batch run with xargs -P) build once, the others
# waiting and then finding it done, and none copies a plug-in that another
# is still linking or copying. What the steps start is not given the lock,
# so that a service a package starts cannot keep it.
mkdir -p "$build"
# What the call that holds the lock does, for the calls that wait for it;
# a wait of a second or less is for its checks alone, and not said.
doing="$build/run.doing"
exec 9> "$build/run.lock"
if ! flock -w 1 9; then
   what="$(cat "$doing" 2> /dev/null || true)"
   echo "waiting: another call of scripts/run.sh ${what:-holds $build}" >&2
   flock 9
fi
echo "checks the packages the build needs, installing those missing" > "$doing"
"$root/scripts/install_deps.sh" 9>&-

# A rate the plug-in cannot run is refused before any file is made: under
# 8000 Hz no recording is made (a header that says 2 Hz is damaged), and
# bringing it to 44.1 kHz, as below, would make a file thousands of times
# its size. sox reads the rate; a file that sox cannot read the host reads
# at its own rate.
rate=""
if [ -n "$input" ]; then
   rate="$(soxi -V1 -r "$input" 2> /dev/null || true)"
fi
if [[ "$rate" =~ $number ]]; then
   holds "$rate" 'v >= 8000' || { echo "error: $input is at $rate Hz: under 8000 Hz, the least rate a recording is cleaned at; nothing written" >&2; exit 1; }
   holds "$rate" 'v <= 768000' || { echo "error: $input is at $rate Hz: above 768000 Hz, the highest rate the plug-in processes; nothing written" >&2; exit 1; }
fi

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
configure () {
   cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELQ_BUILD_TESTS=OFF > /dev/null 7>&- 8>&- 9>&-
}
artefacts () {
   plugin="$(find "$build/plugin" -path '*/VST/*.so' -name 'VELQ Variz Vostane.so' 2> /dev/null | head -n 1)"
   host="$(find "$build/tools" -type f -name velq_host -perm -u+x 2> /dev/null | head -n 1)"
   [ -n "$plugin" ] && [ -n "$host" ]
}
# What the build reads is judged by content, not by files' times, which an
# archive unpacked, rsync -a or cp -p set back, nor by what the build tool
# sees, which is times alone. The stamp holds what the last build read:
# written before it starts, under a first line "building", which becomes
# "built" once it succeeded; a change since (or during) that build differs
# from it.
stamp="$build/sources.stamp"
temporaries+=("$stamp.new")
# What the build reads: the top CMakeLists.txt and these folders, whole.
# Not the checkout's own folder, where results and recordings come and
# go, nor the files git tracks: a new source that the build's glob takes
# counts before it is added, a source removed too, and a checkout unpacked
# from an archive has no git.
sources=(CMakeLists.txt cmake core dsp effects fxslot gui modulation plugin tools)
# The packages whose files the build reads or runs: the compiler and its
# libraries (the g++ package keeps its version while the compiler it
# names is updated), the build tools, JUCE and the VST interface, and the
# headers and libraries that the plug-in and the host compile and link
# with, the Unicode data that the build turns into tables among them.
build_packages=(g++ gcc cpp 'g++-[0-9]*' 'gcc-[0-9]*' 'cpp-[0-9]*' 'libstdc++-[0-9]*-dev' 'libgcc-[0-9]*-dev'
   libc6-dev linux-libc-dev 'binutils*' cmake ninja-build pkg-config pkgconf
   juce-modules-source juce-modules-source-data fst-dev unicode-data
   zlib1g-dev libpng-dev libjpeg-dev libjpeg62-turbo-dev libsndfile1-dev libmpg123-dev libfreetype-dev
   libfontconfig-dev libgl-dev libglx-dev libasound2-dev x11proto-dev libx11-dev libxext-dev libxfixes-dev
   libxi-dev libxrandr-dev libxinerama-dev libxcursor-dev libxtst-dev libxrender-dev)
# The dpkg database, whose file is replaced at every change of a package.
dpkg_status="${DPKG_ADMINDIR:-/var/lib/dpkg}/status"
# The files the build reads (its sources and its configuration) and the
# dpkg database, listed with each one's size, inode and times: any write
# moves a file's change time, which only the clock sets. Sets listed and
# listing, the listing's sum.
list_read () {
   local name
   files=("$build/CMakeCache.txt")
   for name in "${sources[@]}"; do
      [ ! -e "$root/$name" ] || files+=("$root/$name")
   done
   listed=("${files[@]}")
   [ ! -f "$dpkg_status" ] || listed+=("$dpkg_status")
   listing="$(find "${listed[@]}" -type f -printf '%p %s %i %T@ %C@\n' | md5sum)"
}
# What the build reads, by content: a sum of each file, one line a file,
# and the versions of its packages. Sets read_now.
read_by_build () {
   read_now="$(find "${files[@]}" -type f -print0 | LC_ALL=C sort -z | xargs -0r sha256sum
      dpkg-query -W -f='package ${Package} ${Version} ${db:Status-Abbrev}\n' "${build_packages[@]}" 2> /dev/null || true)"
}
# $1: the stamp's first line, over what the build read.
write_stamp () {
   printf '%s\n%s\n' "$1" "$read_now" > "$stamp.new"
   mv -f "$stamp.new" "$stamp"
}
packages_of () {
   grep '^package ' <<< "$1" || true
}
# The build tool judges by times: a file whose content differs from what
# the last build read is given the present time, so that the build
# compiles what reads it, however old the time it came with. A file that
# cannot be so given is not: 1 is returned.
touch_changed () {
   local line changed=()
   while IFS= read -r line; do
      # sha256sum's line for a name that it escapes.
      [[ "$line" != \\* ]] || return 1
      changed+=("${line:66}")
   done < <(LC_ALL=C comm -13 <(grep -v '^package ' <<< "$record" | LC_ALL=C sort) \
      <(grep -v '^package ' <<< "$read_now" | LC_ALL=C sort))
   [ "${#changed[@]}" -eq 0 ] || touch -c -- "${changed[@]}" 2> /dev/null
}
# Other packages compile otherwise (another compiler, another JUCE, other
# headers), and the times of their files say nothing of when they came:
# nothing built with the earlier ones is kept, the tree is made anew.
build_anew () {
   echo "configures $build anew: the packages the build uses changed" > "$doing"
   find "$build" -mindepth 1 -maxdepth 1 ! -name '*.lock' ! -name run.doing -exec rm -rf {} +
   configure
   list_read
   read_by_build
}
if ! configured; then
   rm -f "$stamp"
   echo "configures $build" > "$doing"
   configure
fi
echo "checks $build" > "$doing"
# The host loads the plug-in this checkout built, not the copy in ~/.vst
# that another checkout may replace at any time. Calls that run it hold the
# use lock shared until they end; a build takes it alone, so that it never
# relinks the plug-in under a host that is loading it.
exec 8> "$build/use.lock"
state=""
[ ! -f "$stamp" ] || IFS= read -r state < "$stamp" || true
# While the listing is the one the last build's record was read with, as
# its stamp says, nothing is read again: some 10 ms on this checkout.
# Otherwise every file is (some 60 ms), and the listing is kept
# with what it read when no file changed within the last two seconds,
# before it was taken: a file written again within the tick of the clock
# that it was listed in keeps its times.
since=$((EPOCHSECONDS - 2))
list_read
if [ "$state" != "built $listing" ] || ! artefacts; then
   record=""
   [ ! -f "$stamp" ] || { IFS= read -r state; IFS= read -r -d '' record; } < "$stamp" || true
   record="${record%$'\n'}"
   read_by_build
   seen="built"
   [ -n "$(find "${listed[@]}" -newerct "@$since" -print -quit)" ] || seen="built $listing"
   if [[ "$state" == built* ]] && [ "$record" = "$read_now" ] && artefacts; then
      [ "$seen" = "$state" ] || write_stamp "$seen"
   else
      if ! flock -n 8; then
         echo "waits to build $build for the calls that still run its plug-in" > "$doing"
         echo "waiting: calls of scripts/run.sh still run the plug-in of $build, which this call's build replaces" >&2
         flock 8
      fi
      # Every process of a build holds its lock file: a build that a call
      # killed outright left is waited for, never run beside.
      exec 7> "$build/build.lock"
      if ! flock -n 7; then
         echo "waits for a build that a stopped call left in $build" > "$doing"
         echo "waiting: a build that a stopped call of scripts/run.sh left in $build still runs" >&2
         flock 7
      fi
      # Without a record of what the last build read (a tree configured
      # just now), the build tool's own judgement is all there is.
      if [ -n "$record" ] && { [ "$(packages_of "$record")" != "$(packages_of "$read_now")" ] || ! touch_changed; }; then
         build_anew
         seen="built"
      fi
      write_stamp building
      echo "builds $build" > "$doing"
      # In a process group of its own, so that a signal to this call stops
      # it whole (stop above).
      set -m
      cmake --build "$build" --target VelqVarizVostane_VST velq_host -j"$jobs" 8>&- 9>&- &
      building=$!
      set +m
      exec 7>&-
      status=0
      wait "$building" || status=$?
      building=""
      [ "$status" -eq 0 ] || exit 1
      write_stamp "$seen"
      artefacts
   fi
fi
flock -s 8

mkdir -p "$HOME/.vst"
installed="$HOME/.vst/VELQ Variz Vostane.so"
# Copied only when it differs, beside the old one and renamed over it: a
# host that has the old one loaded keeps it whole.
if ! cmp -s "$plugin" "$installed"; then
   echo "installs the plug-in of $build into ~/.vst" > "$doing"
   temporaries+=("$installed.$$.tmp")
   cp "$plugin" "$installed.$$.tmp"
   mv -f "$installed.$$.tmp" "$installed"
   echo "installed: $installed"
fi
exec 9>&-

# The plug-in runs a rate under 44.1 kHz as 44.1 kHz: its bands and
# followers would lie 44100/rate off, and a pause of a second after a phrase
# would never close. Such a recording is cleaned at 44.1 kHz, as a host with
# a session at that rate would play it, and brought back to its own rate.
# What the host and sox say of the copies at 44.1 kHz is said of the user's
# files, which the copies stand for.
gate_rate=44100
work=""
heard="$input"
renamed () {
   local line
   while IFS= read -r line || [ -n "$line" ]; do
      if [ -n "$work" ]; then
         line="${line//"$heard, $gate_rate Hz"/"$input brought to $gate_rate Hz"}"
         line="${line//"$heard"/"$input"}"
         line="${line//"$cleaned"/"$output"}"
         line="${line//"$back"/"$output"}"
         line="${line//"$work/"/}"
      fi
      printf '%s\n' "$line"
   done
}
# Runs a command, its lines named so; its stderr first, as a measure's
# warnings come before its levels.
named () {
   local status=0
   [ -n "$work" ] || { "$@"; return; }
   "$@" > "$work/said.out" 2> "$work/said.err" || status=$?
   renamed < "$work/said.err" >&2
   renamed < "$work/said.out"
   return "$status"
}
# sox clips at full scale, on the way and where the peaks of a resampled
# file overshoot it: said, with sox's own count. $1: what sox brings where;
# the rest, sox's arguments.
resampled () {
   local what="$1" said clipped status=0
   shift
   said="$(sox -V2 "$@" 2>&1)" || status=$?
   if [ "$status" -ne 0 ]; then
      renamed <<< "$said" >&2
      return "$status"
   fi
   # The last count is that of the file written.
   clipped="$(grep -oE ' clipped [0-9]+ samples' <<< "$said" | tail -n 1 || true)"
   [ -z "$clipped" ] ||
      echo "warning: sox$clipped at full scale bringing $what: their peaks are cut; lower the recording's level first (sox IN OUT gain -3) to keep them" >&2
}
if [[ "$rate" =~ $number ]] && holds "$rate" "v < $gate_rate"; then
   work="$(mktemp -d "${TMPDIR:-/tmp}/velq-run.XXXXXX")"
   temporaries+=("$work")
   heard="$work/$(basename "$input" | sed 's/\.[^.]*$//')-$gate_rate.wav"
   cleaned="$work/cleaned-$gate_rate.wav"
   back="$work/cleaned-$rate.wav"
   echo "rate: $input is at $rate Hz, under the $gate_rate Hz the gate runs at least: it is cleaned at $gate_rate Hz and brought back to $rate Hz (sox rate -v)"
   resampled "$input to $gate_rate Hz" "$input" -e floating-point -b 32 "$heard" rate -v "$gate_rate" ||
      { echo "error: cannot bring $input to $gate_rate Hz" >&2; exit 1; }
fi

# The parameters that go to the host: the eight thresholds, a given one in
# place of its measured one, then the other parameters given.
thresholds=()
measure=""
for band in 0 2 4 6 8 10 12 14; do
   if [ -n "${given[$band]:-}" ]; then
      thresholds+=(--param "$band=${given[$band]}")
   elif [ -z "$input" ]; then
      thresholds+=(--param "$band=0.3")
   else
      measure="yes"
   fi
done
if [ -n "$measure" ]; then
   # The thresholds given are shown in their rows and in the --param line,
   # which then holds every parameter that runs: copied, it repeats the run.
   measuring=("$host" --measure "$heard" "${thresholds[@]}")
   # A copy at 44.1 kHz holds the recording's padding as a float noise
   # that no grid shows: it is found in the recording itself.
   [ -z "$work" ] || measuring+=(--padding-of "$input")
   [ -z "$stretch" ] || measuring+=(--stretch "$stretch")
   [ -z "$offset" ] || measuring+=(--offset "$offset")
   # A file that holds no noise alone, or a stretch past its end or over
   # digital silence, is refused with the reason on stderr: nothing is
   # cleaned.
   levels="$(named "${measuring[@]}")" || exit 1
   read -ra thresholds <<< "$(tail -n 1 <<< "$levels")"
   sed '$d' <<< "$levels"
   echo "${thresholds[*]}${others[*]:+ ${others[*]}}"
fi

# The host hears the result beside the recording as it writes it (--check)
# and says how far the noise fell in the pauses and the parts moved: that
# line is printed before the result's own, or, where the result is not
# what it should be, said on stderr as a "warning:" with the way out. $@:
# the host's command. Sets verdict.
verdict=""
checked () {
   local said
   said="$("$@")" || return
   verdict="$(grep '^result: ' <<< "$said" || true)"
}

# The output's folder is made when missing, and taken away again when the
# host writes nothing into it.
folder="$(dirname "$output")"
while [ ! -e "$folder" ]; do made="$folder"; folder="$(dirname "$folder")"; done
mkdir -p "$(dirname "$output")"
if [ -n "$work" ]; then
   command=("$host" "$plugin" --check --in "$heard" --out "$cleaned" "${thresholds[@]}" "${others[@]}")
   shown=("$host" "$plugin" --check --in "$input" --out "$output" "${thresholds[@]}" "${others[@]}")
   echo "host: $(printf '%q ' "${shown[@]}")# at $gate_rate Hz: $input brought to it, the result back to $rate Hz"
   checked named "${command[@]}" || { status=$?; unmake; exit "$status"; }
   # Back at the recording's rate, with its frames: the resampler's filter
   # is linear in phase, its delay made up for, and its last frame rounded.
   frames="$(soxi -V1 -s "$input")"
   resampled "the result back to $rate Hz" "$cleaned" -e floating-point -b 32 "$back" \
      rate -v "$rate" pad 0 1 trim 0 "${frames}s" ||
      { status=$?; unmake; echo "error: cannot bring the result back to $rate Hz" >&2; exit 1; }
   # Put in place as the host puts its result: beside the target and renamed
   # over it, keeping a replaced file's permission bits; a link is followed,
   # a device written through.
   target="$output"
   [ ! -L "$target" ] || target="$(readlink -f -- "$target")"
   if [ -e "$target" ] && [ ! -f "$target" ]; then
      cat "$back" > "$target" || { unmake; exit 1; }
   else
      placed="$(dirname "$target")/.$(basename "$target").$$.tmp"
      temporaries+=("$placed")
      cp "$back" "$placed" && { [ ! -e "$target" ] || chmod --reference="$target" "$placed"; } &&
         mv -f "$placed" "$target" || { rm -f "$placed"; unmake; echo "error: cannot write $output" >&2; exit 1; }
   fi
elif [ -n "$input" ]; then
   command=("$host" "$plugin" --check --in "$input" --out "$output" "${thresholds[@]}" "${others[@]}")
   echo "host: $(printf '%q ' "${command[@]}")"
   # Warnings and errors come on stderr.
   checked "${command[@]}" || { status=$?; unmake; exit "$status"; }
else
   report="$(mktemp)"
   temporaries+=("$report")
   mkdir -p "$root/out"
   "$host" "$plugin" --generate noisy --seconds 4 --write-input "$root/out/noisy_input.wav" \
      "${thresholds[@]}" "${others[@]}" > "$report"
   # The result from the written input as from any file: lined up with it.
   checked "$host" "$plugin" --check --in "$root/out/noisy_input.wav" --out "$output" "${thresholds[@]}" "${others[@]}"
   level () { sed -n "s/^$1: //p" "$report"; }
   echo "input: $root/out/noisy_input.wav"
   lower="$(LC_ALL=C awk -v a="$(level pause_in_db)" -v b="$(level pause_out_db)" 'BEGIN { printf "%.1f", a - b }')"
   echo "noise in the pauses: $(level pause_in_db) dB before, $(level pause_out_db) dB after ($lower dB lower)"
   echo "tone bursts:         $(level tone_in_db) dB before, $(level tone_out_db) dB after"
   rm -f "$report"
fi
[ -z "$verdict" ] || printf '%s\n' "$verdict"
echo "result: $output"
