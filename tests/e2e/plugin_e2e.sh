#!/usr/bin/env bash
# Loads the plug-in with the headless host and checks what a host sees:
# identity, buses, bit-exact pass-through in odd block sizes, state round trip.
set -euo pipefail
host="$1"
plugin="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work"
cd "$work"

fail=0
expect () {
   local key="$1" value="$2" file="$3"
   if ! grep -qx "$key: $value" "$file"; then
      echo "FAIL: expected '$key: $value', got: $(grep "^$key:" "$file" || echo nothing)"
      fail=1
   fi
}

"$host" "$plugin" --info > info.txt 2> info.err
expect name "VELQ Variz Vostane" info.txt
expect product "VELQ Variz Vostane" info.txt
expect vendor "VELQ" info.txt
expect unique_id "KwRp" info.txt
expect version "0x10009" info.txt
expect category "effect" info.txt
expect synth "no" info.txt
expect chunks "yes" info.txt
expect midi_in "yes" info.txt
expect midi_out "yes" info.txt
expect time_info "yes" info.txt
expect inputs "2" info.txt
expect outputs "2" info.txt
expect "input_pin\[0\]" "Input L" info.txt
expect "output_pin\[1\]" "Output R" info.txt

for block in 1 7 64 150 4096; do
   "$host" "$plugin" --generate noise --seconds 0.5 --block "$block" \
      --write-input "in_$block.wav" --out "out_$block.wav" --midi-note 60 > "run_$block.txt" 2> "run_$block.err"
   if ! cmp -s "in_$block.wav" "out_$block.wav"; then
      echo "FAIL: output differs from input with host blocks of $block samples"
      fail=1
   fi
done

"$host" "$plugin" --generate sine --seconds 0.5 --block 512 --random-blocks 3 --tempo 97 --timesig 7/8 \
   --write-input in_random.wav --out out_random.wav --state-roundtrip --save-state state.bin > roundtrip.txt 2> roundtrip.err
cmp -s in_random.wav out_random.wav || { echo "FAIL: output differs with random host blocks"; fail=1; }
expect state_roundtrip identical roundtrip.txt
[ -s state.bin ] || { echo "FAIL: no state saved"; fail=1; }

if [ "$fail" -ne 0 ]; then
   cat info.txt
   exit 1
fi
echo "plug-in end-to-end checks passed"
