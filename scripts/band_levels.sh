#!/usr/bin/env bash
# The level of an audio file in each of the plug-in's eight bands, and the
# threshold setting that lies at that level.
#   scripts/band_levels.sh FILE [START LENGTH [OFFSET]]
# START and LENGTH (seconds) pick a stretch, such as a pause that holds only
# the noise; OFFSET (dB, default 0) moves every threshold from the band's
# level, up when positive. Prints for each band its threshold parameter, its
# level (RMS, dB full scale) as the gate hears it, the mean of the channels'
# powers, and the threshold setting in % and as the normalised value that
# --param takes; then the --param options that set all eight. A stretch
# that runs past the end of FILE is refused. Needs sox.
set -euo pipefail
# Numbers read and written with a point, as the host takes them, whatever
# the user's locale.
export LC_ALL=C
if [ $# -ne 1 ] && [ $# -ne 3 ] && [ $# -ne 4 ]; then
   sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
   exit 2
fi
file="$1"
# A name sox would take for an option.
[[ "$file" != -* ]] || file="./$file"
trim=()
[ $# -lt 3 ] || trim=(trim "$2" "$3")
offset="${4:-0}"
if ! soxi -V1 "$file" > /dev/null; then
   echo "error: cannot read $file" >&2
   exit 1
fi

names=(SUB LOW "LOW MID" "MID LOW" MID "MID HIGH" HIGH HIGHER)
# Each band as sox's sinc filter passes it: the plug-in's crossovers lie at
# 125 Hz and its octaves up to 8 kHz. The channels are not mixed: the gate
# follows the mean of their powers, and stats' overall level is that mean
# (a mix reads uncorrelated noise 3 dB low).
filters=(-125 125-250 250-500 500-1000 1000-2000 2000-4000 4000-8000 8000)
options=""
for band in 0 1 2 3 4 5 6 7; do
   report="$(sox -V1 "$file" -n "${trim[@]}" sinc -t 10 "${filters[$band]}" stats 2>&1)" \
      || { echo "error: $report" >&2; exit 1; }
   level="$(awk '/^RMS lev dB/ { print $4 }' <<< "$report")"
   if [ -z "$level" ]; then
      echo "error: no audio to measure in that stretch of $file" >&2
      exit 1
   fi
   if [ "$band" = 0 ] && [ $# -ge 3 ] &&
      awk -v read="$(awk '/^Length s/ { print $3 }' <<< "$report")" -v wanted="$3" \
         'BEGIN { exit !(read + 0.0005 < wanted) }'; then
      echo "error: the stretch from $2 s for $3 s runs past the end of $file" >&2
      exit 1
   fi
   # Off (0 %) to 1/256 (-48.2 dB) at 25 % linearly in amplitude, then evenly
   # in dB to 16 (+24.1 dB) at 100 %. Six digits keep a setting within a
   # thousandth of a dB of its level, down to the quietest (where four
   # decimals would round -100 dBFS to -100.6).
   setting="$(awk -v db="$level" -v offset="$offset" 'BEGIN {
      if (db == "-inf") { print 0; exit }
      a = exp ((db + offset) / 20 * log (10))
      if (a <= 1 / 256) v = 64 * a
      else v = 0.25 + 0.75 * log (256 * a) / log (4096)
      if (v > 1) v = 1
      printf "%.6g", v }')"
   printf 'param %-2d %-8s %8s dBFS  threshold %6.2f %%  %s\n' "$((2 * band))" "${names[$band]}" "$level" \
      "$(awk -v v="$setting" 'BEGIN { print 100 * v }')" "$setting"
   options="$options --param $((2 * band))=$setting"
done
echo "${options# }"
