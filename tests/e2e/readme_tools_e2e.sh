#!/usr/bin/env bash
# The measures that the README's cleaning commands use (the host's --measure
# and scripts/timing.py), against signals whose answer is known, and the
# gate's curve that the README teaches, through the built plug-in in the
# headless host.
#   readme_tools_e2e.sh HOST PLUGIN WORK
set -euo pipefail
host="$1"
plugin="$2"
work="$3"
scripts="$(cd "$(dirname "$0")/../../scripts" && pwd)"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
export XDG_CONFIG_HOME="$work/xdg"

fail=0
# near ACTUAL EXPECTED TOLERANCE WHAT
near () {
   if ! awk -v a="$1" -v e="$2" -v t="$3" 'BEGIN { d = a - e; exit !(d <= t && d >= -t) }'; then
      echo "FAIL: $4: $1, expected $2 +- $3"
      fail=1
   fi
}
level () {
   sox -V1 "$1" -n trim 1 3 stats 2>&1 | awk '/^RMS lev dB/ { print $4 }'
}
# A steady 707 Hz tone (inside MID LOW) at RMS level $2 dBFS.
tone () {
   sox -n -r 44100 -b 32 -e floating-point "$1" synth 4 sine 707 \
      vol "$(awk -v r="$2" 'BEGIN { print r + 3.0103 }')dB"
}

# Band levels: the tone reads at its level in MID LOW, its neighbours 20 dB
# under it (the crossovers overlap), and a band at the level of a threshold
# setting gives that setting back (10, 20 and 30 % lie at -56.124, -50.103
# and -43.348 dBFS).
for case in "-56.124 10.00 0.1000" "-50.103 20.00 0.2000" "-43.348 30.00 0.3000"; do
   read -r db percent value <<< "$case"
   tone "tone$percent.wav" "$db"
   "$host" --measure "tone$percent.wav" --stretch 1,2 > "bands$percent.txt"
   near "$(awk '$2 == 6 { print $5 }' "bands$percent.txt")" "$db" 0.1 "MID LOW level of a tone at $db dBFS"
   near "$(awk '$2 == 6 { print $8 }' "bands$percent.txt")" "$percent" 0.1 "setting at $db dBFS"
   near "$(tail -n 1 "bands$percent.txt" | grep -o -- '--param 6=[0-9.]*' | cut -d= -f2)" "$value" 0.0005 \
      "--param 6 at $db dBFS"
   awk '$2 == 14 && $4 < -80 { found = 1 } END { exit !found }' "bands$percent.txt" \
      || { echo "FAIL: HIGHER holds the tone: $(grep '^param 14' "bands$percent.txt")"; fail=1; }
done
# Stereo, linked as the gate links its channels (the mean of their
# followers): two channels of independent noise at one level read that
# level, 3 dB above their mix; equal channels read as mono; one silent
# channel halves the power (-3 dB), where a mix would quarter it. The
# second channel is the first one half a second later, uncorrelated with
# it.
sox -R -n -r 44100 -b 32 -e floating-point long.wav synth 3.5 whitenoise vol 0.1
sox long.wav one.wav trim 0 3
sox long.wav later.wav trim 0.5 3
sox -n -r 44100 -b 32 -e floating-point silent.wav trim 0 3
sox -M one.wav later.wav apart.wav
sox -M one.wav one.wav equal.wav
sox -M one.wav silent.wav half.wav
"$host" --measure one.wav --stretch 0.5,2 > mono.txt
for case in "apart 0" "equal 0" "half -3.01"; do
   read -r name shift <<< "$case"
   "$host" --measure "$name.wav" --stretch 0.5,2 > "$name.txt"
   for band in 0 2 4 6 8 10 12 14; do
      near "$(awk -v b="$band" '$1 == "param" && $2 == b { print $(NF - 5) }' "$name.txt")" \
         "$(awk -v b="$band" -v s="$shift" '$1 == "param" && $2 == b { print $(NF - 5) + s }' mono.txt)" 0.3 \
         "band $band of $name.wav against the mono file"
   done
done
# A start without a length, a stretch past the end (or partly so) and a
# missing file are refused, never read as silence or as what is left.
for args in "tone10.00.wav --stretch 1" "tone10.00.wav --stretch 10,1" "tone10.00.wav --stretch 3,2" "missing.wav"; do
   # shellcheck disable=SC2086
   if "$host" --measure $args > refused.txt 2>&1; then
      echo "FAIL: --measure $args was taken: $(tail -n 1 refused.txt)"
      fail=1
   fi
done

# Timing: a 1 kHz burst against a copy 100 samples late, whose phase lags
# by 100 / 44100 x 1000 x 360 = 816.3 degrees, -96.3 once wrapped.
sox -n -r 44100 -b 32 -e floating-point burst.wav synth 4 sine 1000 fade h 2 4 2 vol -10dB
sox burst.wav late.wav pad 100s trim 0 4
"$scripts/timing.py" burst.wav late.wav > late.txt
near "$(sed -n 's/^delay: \([-0-9.]*\) samples.*/\1/p' late.txt)" 100 0.5 "delay of a copy 100 samples late"
near "$(sed -n 's/^phase: \([-0-9]*\) degrees.*/\1/p' late.txt)" -96 2 "phase of a copy 100 samples late"
grep -qx 'best_lag: 100 samples (2.27 ms), correlation 1.00' late.txt \
   || { echo "FAIL: best lag of the copy: $(grep best_lag late.txt)"; fail=1; }

# The band split delays 700 Hz by 82 samples at 44.1 kHz and 90 at 48 kHz.
for case in "44100 82" "48000 90"; do
   read -r rate samples <<< "$case"
   sox -n -r "$rate" -b 32 -e floating-point "burst$rate.wav" synth 4 sine 700 fade h 2 4 2 vol -10dB
   "$host" "$plugin" --in "burst$rate.wav" --out "burst$rate-out.wav" > /dev/null 2> "burst$rate.err"
   "$scripts/timing.py" "burst$rate.wav" "burst$rate-out.wav" > "timing$rate.txt"
   near "$(sed -n 's/^delay: \([-0-9.]*\) samples.*/\1/p' "timing$rate.txt")" "$samples" 1 "band split delay at 700 Hz, $rate Hz"
done

# The gate's curve at 30 %: twice the threshold loses 22.3 dB, five times
# 6.0 dB, ten times 1.9 dB; at the threshold the band is silenced.
thresholds=""
for b in 0 2 4 6 8 10 12 14; do thresholds="$thresholds --param $b=0.3"; done
for case in "6.02 -22.3 0.5" "13.98 -6.0 0.3" "20.00 -1.9 0.2"; do
   read -r above loss tolerance <<< "$case"
   tone curve.wav "$(awk -v a="$above" 'BEGIN { print -43.35 + a }')"
   # shellcheck disable=SC2086
   "$host" "$plugin" --in curve.wav --out curve-out.wav $thresholds > /dev/null 2> curve.err
   near "$(awk -v a="$(level curve.wav)" -v b="$(level curve-out.wav)" 'BEGIN { print b - a }')" "$loss" "$tolerance" \
      "loss of a tone $above dB above the threshold"
done
tone curve.wav -43.35
# shellcheck disable=SC2086
"$host" "$plugin" --in curve.wav --out curve-out.wav $thresholds > /dev/null 2> curve.err
[ "$(level curve-out.wav)" = "-inf" ] || { echo "FAIL: a tone at the threshold came out at $(level curve-out.wav) dBFS"; fail=1; }

[ "$fail" -eq 0 ] && echo "readme tools: every check passed"
exit "$fail"
