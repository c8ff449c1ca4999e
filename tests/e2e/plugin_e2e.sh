#!/usr/bin/env bash
# Loads the plug-in with the headless host and checks what a host sees:
# identity, buses, parameters and latency; noise removed alike in any block
# size; the look-ahead delay; state that survives a second instance; damaged
# state chunks; repeated loading.
set -euo pipefail
host="$1"
plugin="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
# A user folder of its own: the first start seeds it.
export XDG_CONFIG_HOME="$work/xdg"
prefs="$XDG_CONFIG_HOME/Application Support/VELQ/VELQ Variz Vostane/Preferences"

fail=0
expect () {
   local key="$1" value="$2" file="$3"
   if ! grep -qx "$key: $value" "$file"; then
      echo "FAIL: expected '$key: $value' in $file, got: $(grep "^$key:" "$file" || echo nothing)"
      fail=1
   fi
}
value_of () {
   sed -n "s/^$1: //p" "$2"
}
# Every band threshold at 30 %: enough to close the gate on the hiss.
thresholds=""
for b in 0 2 4 6 8 10 12 14; do thresholds="$thresholds --param $b=0.3"; done

"$host" "$plugin" --info > info.txt 2> info.err
expect name "VELQ Variz Vostane" info.txt
expect product "VELQ Variz Vostane" info.txt
expect vendor "VELQ" info.txt
expect unique_id "KwRp" info.txt
expect version "0x10009" info.txt
expect category "effect" info.txt
expect synth "no" info.txt
expect chunks "yes" info.txt
expect editor "yes" info.txt
expect midi_in "yes" info.txt
expect midi_out "yes" info.txt
expect time_info "yes" info.txt
expect inputs "2" info.txt
expect outputs "2" info.txt
expect "input_pin\[0\]" "Input L" info.txt
expect "output_pin\[1\]" "Output R" info.txt
expect latency "837" info.txt
expect parameters "21" info.txt
names=("SUB Thr" "SOLO" "LOW Thr" "SOLO" "LOW MID Thr" "SOLO" "MID LOW Thr" "SOLO" "MID Thr" "SOLO"
       "MID HIGH Thr" "SOLO" "HIGH Thr" "SOLO" "HIGHER Thr" "SOLO" "GATE INVERT" "BYPASS" "NOISE GATE"
       "CLEANING GATE" "TRANSIENT GATE")
for i in "${!names[@]}"; do
   if [ $((i % 2)) -eq 0 ] && [ "$i" -lt 16 ]; then value="0.00"; else value="Off"; fi
   expect "param\[$i\]" "${names[$i]} = $value" info.txt
done
[ -f "$XDG_CONFIG_HOME/Application Support/VELQ/VELQ Variz Vostane/Presets/INIT.txt" ] \
   || { echo "FAIL: the first start wrote no INIT.txt"; fail=1; }
grep '^param\[' info.txt > default_params.txt

# A fresh instance's blocks allocate nothing, its first block after the
# preparation included; no parameter is set first, so nothing of the host's
# own notices has run on the processing thread before (a sanitizer build's
# host counts none).
"$host" "$plugin" --seconds 1 --block 64 > fresh_run.txt 2> fresh_run.err
if ! grep -qE '^process_allocations: (0|uncounted)$' fresh_run.txt; then
   echo "FAIL: a fresh instance's blocks allocated: $(grep '^process_allocations' fresh_run.txt || echo nothing)"
   fail=1
fi

# Noise removed the same way whatever the host's blocks; never a NaN. The
# gate's gains follow its envelope per slice, so the smallest blocks leave
# slightly more hiss; the levels in the pauses stay within 1 dB.
pauses=""
for block in 512 1 7 150 4096 random; do
   if [ "$block" = random ]; then size="--block 2048 --random-blocks 5"; else size="--block $block"; fi
   "$host" "$plugin" --seconds 3 $size $thresholds --midi-note 60 > "run_$block.txt" 2> "run_$block.err"
   expect nonfinite 0 "run_$block.txt"
   pause_in=$(value_of pause_in_db "run_$block.txt")
   pause_out=$(value_of pause_out_db "run_$block.txt")
   tone_in=$(value_of tone_in_db "run_$block.txt")
   tone_out=$(value_of tone_out_db "run_$block.txt")
   pauses="$pauses $pause_out"
   if ! awk -v i="$pause_in" -v o="$pause_out" -v ti="$tone_in" -v to="$tone_out" \
        'BEGIN { t = to - ti; if (t < 0) t = -t; exit !(o <= i - 20 && t <= 1) }'; then
      echo "FAIL: host blocks of $block: pauses $pause_in -> $pause_out dB, tones $tone_in -> $tone_out dB"
      fail=1
   fi
done
if ! echo "$pauses" | awk '{ lo = $1; hi = $1; for (k = 2; k <= NF; ++k) { if ($k < lo) lo = $k; if ($k > hi) hi = $k }
                              exit !(hi - lo <= 1) }'; then
   echo "FAIL: pause levels by block size differ by more than 1 dB:$pauses"
   fail=1
fi

# Bypassed, an impulse leaves exactly the reported latency later.
for rate in 44100 48000; do
   "$host" "$plugin" --generate impulse --seconds 1.5 --rate "$rate" --param 17=1 > "impulse_$rate.txt" 2> "impulse_$rate.err"
   latency=$(value_of latency "impulse_$rate.txt")
   expect impulse_delay "$latency" "impulse_$rate.txt"
done
expect latency 912 impulse_48000.txt
printf 'OFF' > "$prefs/Latency.txt"
"$host" "$plugin" --generate impulse --seconds 1.5 --param 17=1 > impulse_off.txt 2> impulse_off.err
expect latency 0 impulse_off.txt
expect impulse_delay 0 impulse_off.txt
rm "$prefs/Latency.txt"

# Two of the host's WAV files: the same header (format and length), and the
# same samples from the given frame on.
lined_up () {
   local data
   data=$(grep -boa data "$1" | head -n 1 | cut -d: -f1)
   [ -n "$data" ] && cmp -s -n $((data + 8)) "$1" "$2" && cmp -s -i $((data + 8 + $3 * 8)) "$1" "$2"
}
# A file processed offline comes out with its length and every sample where
# it was: bypassed, the very input from the engine's first slices on (they
# still fade to bypass), whether the look-ahead delays the plug-in's output
# or, switched off, nothing does. The impulses sit at the start and one
# second in; the ramps tell each sample's place, to the end.
for latency in on off; do
   [ "$latency" = on ] || printf 'OFF' > "$prefs/Latency.txt"
   for rate in 44100 96000; do
      for kind in impulse ramp; do
         name="${kind}_${rate}_$latency"
         "$host" "$plugin" --generate "$kind" --seconds 1.5 --rate "$rate" --write-input "$name.wav" \
            > "write_$name.txt" 2> "write_$name.err"
         "$host" "$plugin" --in "$name.wav" --out "${name}_out.wav" --param 17=1 > "file_$name.txt" 2> "file_$name.err"
         if ! lined_up "$name.wav" "${name}_out.wav" $((rate / 100)); then
            echo "FAIL: the $kind file at $rate Hz, latency $(value_of latency "file_$name.txt"), came out" \
                 "longer, shorter or moved: $(cmp "$name.wav" "${name}_out.wav" 2>&1 | head -n 1)"
            fail=1
         fi
      done
   done
done
rm "$prefs/Latency.txt"

# Every parameter off its default comes back in a second instance, but the
# three triggers: a state holds them released, so that restoring it fires
# none.
off_default="--param 0=0.11 --param 1=1 --param 2=0.22 --param 3=1 --param 4=0.33 --param 5=1 --param 6=0.44 --param 7=1
   --param 8=0.55 --param 9=1 --param 10=0.66 --param 11=1 --param 12=0.77 --param 13=1 --param 14=0.88 --param 15=1
   --param 16=1 --param 17=1"
"$host" "$plugin" --generate sine --seconds 0.5 --block 512 --random-blocks 3 --tempo 97 --timesig 7/8 \
   $off_default --state-roundtrip --save-state state.bin > roundtrip.txt 2> roundtrip.err
expect state_roundtrip identical roundtrip.txt
expect state_params same roundtrip.txt
"$host" "$plugin" --info --load-state state.bin > restored.txt 2> restored.err
if cmp -s <(grep '^param\[' restored.txt) default_params.txt; then
   echo "FAIL: a saved state changed no parameter"
   fail=1
fi
"$host" "$plugin" --generate sine --seconds 0.5 --param 18=1 --param 19=1 --param 20=1 --save-state triggers.bin \
   > triggers.txt 2> triggers.err
"$host" "$plugin" --info --load-state triggers.bin > triggers_restored.txt 2> triggers_restored.err
for i in 18 19 20; do
   expect "param\[$i\]" "${names[$i]} = Off" triggers_restored.txt
done

# A damaged chunk, or a file that holds no state, is refused with its reason
# before any audio, exit code 1, nothing written: run on, the plug-in would
# keep its initial preset, unsaid. (What the plug-in makes of such a chunk
# from a host that hands it over unchecked: raw_vst_host.)
: > empty.bin
head -c 40 state.bin > cut.bin
perl -e 'srand (7); print chr (int (rand (256))) for 1 .. 300' > random.bin
printf 'VC2!\006\000\000\000<FOO/>\000' > wrong_root.bin
for chunk in empty cut random wrong_root; do
   for run in "--info" "--seconds 2 --out chunk_$chunk.wav"; do
      if "$host" "$plugin" $run --load-state "$chunk.bin" > "chunk_$chunk.txt" 2> "chunk_$chunk.err"; then
         echo "FAIL: the $chunk chunk was taken ($run)"
         fail=1
      fi
      if [ "$(cat "chunk_$chunk.err")" != "error: cannot read $chunk.bin: it is not a state the plug-in takes (--save-state writes one)" ]; then
         echo "FAIL: the $chunk chunk's refusal ($run): $(cat "chunk_$chunk.err")"
         fail=1
      fi
   done
   [ ! -e "chunk_$chunk.wav" ] || { echo "FAIL: the $chunk chunk's run wrote its output"; fail=1; }
done

# Loading and unloading again and again in one process.
"$host" "$plugin" --cycles 100 --info > cycles.txt 2> cycles.err
expect cycles 100 cycles.txt

if [ "$fail" -ne 0 ]; then
   cat info.txt
   exit 1
fi
echo "plug-in end-to-end checks passed"
