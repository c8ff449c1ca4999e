#!/usr/bin/env bash
# The editor in the headless host, tried as a new user would: velq_host plays
# editor_user.script into the editor's window (pointer and keys through the
# display's test extension) with audio running, in a user folder of its own.
# Checks what a host and the user see: the surface once the cover has
# faded, a knob drag as one gesture of its host parameter, a preset saved
# from the bar and chosen again in the browser. Run on a display of its own
# (xvfb-run). The script plays once; where a step needs the display to have
# caught up it awaits that, so a failure is a fault to find, not a slow
# machine. Every run keeps its reports and pictures in a folder of its own
# under WORK (WORK/last is the latest).
set -euo pipefail
host="$1"
plugin="$2"
script="$3"
work="$4"
run="$work/$(date +%Y%m%d-%H%M%S)-$$"
mkdir -p "$run/home"
ln -sfn "$(basename "$run")" "$work/last"
cd "$run"
echo "reports and pictures: $run"
export HOME="$run/home"
export XDG_CONFIG_HOME="$run/xdg"
export XDG_DATA_HOME="$run/home/.local/share"
export XDG_CACHE_HOME="$run/home/.cache"
presets="$XDG_CONFIG_HOME/Application Support/VELQ/VELQ Variz Vostane/Presets"

fail=0
check () {
   if ! eval "$2"; then
      echo "FAIL: $1"
      fail=1
   fi
}
# The report's lines from one mark to the next.
section () {
   awk -v m="mark: $1" '$0 == m { on = 1; next } /^mark: / { on = 0 } on' run.txt
}
# Parameter 0 as the plug-in shows it after taking a saved host state.
threshold_in () {
   "$host" "$plugin" --info --load-state "$1" 2> /dev/null | sed -n 's/^param\[0\]: SUB Thr = //p'
}

status=0
"$host" "$plugin" --script "$script" --seconds 1 > run.txt 2> run.err || status=$?
check "the script ran to its end (exit $status)" '[ "$status" -eq 0 ] && grep -q "^script_steps: " run.txt'
check "the editor opened at the size the script's coordinates assume" 'grep -qx "editor_size: 1456 x 375" run.txt'

check "every await of the script met its condition: $(grep 'not met' run.txt | tr '\n' ' ')" \
   '! grep -q "^await: .* not met" run.txt'

# The surface shows once the cover has faded.
surface_shows () {
   [ -f "$1" ] || return 1
   read -r mean peak < <(convert "$1" -crop 1456x326+0+49 +repage -format '%[fx:mean] %[fx:maxima]\n' info:)
   echo "surface in $1: mean $mean, peak $peak"
   awk -v m="$mean" -v p="$peak" "BEGIN { exit !(m > 0.02 && p > 0.2) }"
}
check "no opening screenshot" '[ -f 01_open.png ]'
check "the surface is still black after the opening" 'surface_shows 01_open.png'

# A knob drag: one gesture of its host parameter, which the host state keeps.
section knob > knob.txt
check "the knob drag gave not exactly one begin and one end of gesture of parameter 0: $(grep -c param_gesture knob.txt) gesture lines" \
   '[ "$(grep param_gesture knob.txt | tr "\n" ,)" = "param_gesture: 0 begin,param_gesture: 0 end," ]'
raised=$(grep '^param_value: 0 ' knob.txt | tail -n 1 | cut -d' ' -f3 || true)
check "the knob drag moved parameter 0 to ${raised:-nothing}" 'awk -v v="${raised:-0}" "BEGIN { exit !(v > 0.1) }"'
check "changes outside the gesture" \
   '[ -z "$(awk "/param_gesture: 0 end/ { after = 1; next } after && /^param_/" knob.txt)" ]'

# A preset saved from the bar, chosen again after a change, brings the
# parameter back.
check "no Lead.txt in the user's preset folder" '[ -f "$presets/Lead.txt" ]'
saved=$(threshold_in saved.bin)
changed=$(threshold_in changed.bin)
chosen=$(threshold_in chosen.bin)
check "the saved state holds the dragged threshold ($saved)" '[ -n "$saved" ] && [ "$saved" != "0.00" ]'
check "the change after saving did not reach the host state ($changed)" '[ "$changed" = "0.00" ]'
check "choosing the preset again gave threshold $chosen, saved $saved" '[ -n "$chosen" ] && [ "$chosen" = "$saved" ]'
section choose | grep -q "^param_value: 0 ${raised:-x}" \
   || { echo "FAIL: the host was not told of parameter 0 returning to $raised"; fail=1; }

# On/off switches latch: a click is one complete change to 1, the next one
# to 0; an alt-click on a lit SOLO switches every SOLO off.
changes () {
   section "$1" | grep '^param_' | tr "\n" ,
}
once () {
   echo "param_gesture: $1 begin,param_value: $1 $2,param_gesture: $1 end,"
}
check "a SOLO click did not leave it on with one complete change: $(changes solo)" \
   '[ "$(changes solo)" = "$(once 1 1.000000)" ]'
check "a second SOLO click did not switch it off: $(changes solo-off)" \
   '[ "$(changes solo-off)" = "$(once 1 0.000000)" ]'
check "alt-click on a lit SOLO left another SOLO on, or did not switch every SOLO off" \
   '[ "$(section solo-alt | grep "^param_value: 3 " | tail -n 1)" = "param_value: 3 0.000000" ] \
    && [ "$(section solo-alt | grep "^param_value: 1 " | tail -n 1)" = "param_value: 1 0.000000" ] \
    && section solo-alt | grep "^param_" | tr "\n" , | grep -qF "$(once 5 0.000000)"'
check "a GATE INVERT click did not leave it on: $(changes invert)" \
   '[ "$(changes invert)" = "$(once 16 1.000000)" ]'
check "two BYPASS clicks were not on, then off: $(changes bypass)" \
   '[ "$(changes bypass)" = "$(once 17 1.000000)$(once 17 0.000000)" ]'

check "CLEANING GATE clicked just after BYPASS went off wrote no threshold" \
   'section bypass-clean | grep -q "^param_value: 0 "'

# Hovering a settings switch shows its help on the surface (white text in
# its top third), which fades once the pointer leaves.
white_on_surface () {
   convert "$1" -crop 1456x109+0+49 +repage -fx 'min(r,min(g,b)) > 0.9' -format '%[fx:mean*w*h]\n' info:
}
help_pixels=$(white_on_surface 09_help.png)
gone_pixels=$(white_on_surface 10_help_gone.png)
hovering=$(section settings | sed -n 's/^pointer: //p')
check "hovering Mouse Hide (pointer at $hovering) showed no help on the surface ($help_pixels white pixels, $gone_pixels after leaving)" \
   'awk -v h="$help_pixels" -v g="$gone_pixels" "BEGIN { exit !(h > 200 && g < h / 10) }"'

# With Mouse Hide on, a knob drag hides the pointer; it comes back, visible,
# where the press was.
pointer=$(section hidden-drag | sed -n 's/^pointer: //p')
check "after a drag with Mouse Hide the pointer is at or shows: $pointer" \
   'read -r x y _ n <<< "$pointer" && [ "$x $y" = "84 257" ] && [ "$n" -gt 0 ]'

# Switched off and on with the editor open: the editor went on drawing (its
# await above), and what came out from the input's start is what a fresh
# instance with the same state gives, in every whole block of the pass.
check "the restart was not played: $(section restart | grep -v '^param_' | tr '\n' ' ')" \
   'section restart | grep -q "^resumed: restarted.wav 44100 frames"'
"$host" "$plugin" --seconds 1 --load-state restart.bin --out fresh.wav > fresh.txt 2>&1 || true
data=$(grep -boa data fresh.wav 2> /dev/null | head -n 1 | cut -d: -f1 || true)
whole=$(( 44100 / 512 * 512 ))
check "after the restart the audio is not a fresh instance's: $(cmp restarted.wav fresh.wav 2>&1 | head -n 1)" \
   '[ -n "$data" ] && cmp -s -n $(( data + 8 + whole * 8 )) restarted.wav fresh.wav'

# What the audio thread cost meanwhile: reported, not judged.
grep '^measure: ' run.txt || true

# The plug-in tells the host of a change from the message thread, never from
# the audio thread (a host may take a lock there that its own calls into the
# plug-in hold), and only of a change the user made.
flagged () {
   echo "$(grep -c '^host_call_flagged: ' "$1") ($(grep '^host_call_flagged: ' "$1" | head -n 4 | tr '\n' ';'))"
}
check "the plug-in told the host from the audio thread or without a user action: $(flagged run.txt)" \
   '! grep -q "^host_call_flagged: " run.txt && grep -q "^host_calls: " run.txt'

# The first change the audio thread makes to the host's parameters, a
# CLEANING GATE press or a preset load, allocates nothing there: the host
# hears of it from the message thread (a sanitizer build's host counts
# none). Each in a user folder of its own; the pressed switch, or the last
# parameter told of the preset's value, shows it was made.
declare -A made=([clean]="param_value: 19 1.000000" [load]="param_value: 20 ")
for first in clean load; do
   status=0
   XDG_CONFIG_HOME="$work/xdg-$first" "$host" "$plugin" --script "$(dirname "$script")/editor_first_$first.script" \
      --seconds 1 > "first_$first.txt" 2> "first_$first.err" || status=$?
   check "the first $first ended with exit $status" '[ "$status" -eq 0 ] && grep -q "^script_steps: " "first_$first.txt"'
   check "an await of the first $first was not met" '! grep -q "^await: .* not met" "first_$first.txt"'
   check "the first $first was not made" \
      'awk -v m="mark: $first" "\$0 == m { on = 1 } on" "first_$first.txt" | grep -q "^${made[$first]}"'
   check "the first $first allocated on the audio thread: $(grep "^measure: $first " "first_$first.txt")" \
      'grep -qE "^measure: $first .* allocations=(0|uncounted) " "first_$first.txt"'
   check "the first $first was told to the host from the audio thread or without a user action: $(flagged "first_$first.txt")" \
      '! grep -q "^host_call_flagged: " "first_$first.txt"'
done
# A CLEANING GATE press is one gesture of its switch, and the eight band
# thresholds that the analysis wrote, each told once.
pressed=$(awk '$0 == "mark: clean" { on = 1 } on' first_clean.txt)
thresholds=$(grep -E '^param_value: (0|2|4|6|8|10|12|14) ' <<< "$pressed" | cut -d' ' -f2 | tr '\n' ' ' || true)
check "the CLEANING GATE press gave not one begin and one end: $(grep '^param_gesture: ' <<< "$pressed" | tr '\n' ,)" \
   '[ "$(grep "^param_gesture: " <<< "$pressed" | tr "\n" ,)" = "param_gesture: 19 begin,param_gesture: 19 end," ]'
check "the CLEANING GATE press did not tell the eight thresholds once each: $thresholds" \
   '[ "$(tr " " "\n" <<< "$thresholds" | sort -n | tr "\n" " ")" = " 0 2 4 6 8 10 12 14 " ]'

# The editor closed while a preset name is being typed, or while a question
# box is open, then the plug-in unloaded: the editor goes with the close, and
# the unload does not crash.
for closing in naming question; do
   status=0
   "$host" "$plugin" --script "$(dirname "$script")/editor_close_$closing.script" > "$closing.txt" 2> "$closing.err" \
      || status=$?
   check "closing the editor ($closing), then unloading, ended with exit $status" \
      '[ "$status" -eq 0 ] && grep -q "^script_steps: " "$closing.txt"'
   check "the name field did not open before typing ($closing)" '! grep -q "^await: .* not met" "$closing.txt"'
   # An editor kept past the close paints into the window the host destroyed
   # (bad window or drawable), nearly every run; the crash comes only in some.
   check "the editor outlived its close ($closing) and drew into the host's destroyed window" \
      '! sed -n "/^Closing VST UI/,\$p" "$closing.err" | grep -q "^X error [39] "'
   check "the plug-in told the host from the audio thread or without a user action ($closing): $(flagged "$closing.txt")" \
      '! grep -q "^host_call_flagged: " "$closing.txt"'
done

# The files a script names go to the folder it is given, made when missing;
# none to the working folder.
printf 'save-state state.bin\nscreenshot picture.png\n' > files.script
status=0
"$host" "$plugin" --script files.script --work files/of/script > files.txt 2> files.err || status=$?
check "the script's files did not go to its folder alone (exit $status)" \
   '[ "$status" -eq 0 ] && [ -s files/of/script/state.bin ] && [ -s files/of/script/picture.png ] \
    && [ ! -e state.bin ] && [ ! -e picture.png ]'

# A script line the host does not know is named, and nothing runs.
printf 'wait 10\njump 1 2\n' > bad.script
status=0
"$host" "$plugin" --script bad.script > bad.txt 2> bad.err || status=$?
check "a bad script line was not refused with its number" \
   '[ "$status" -eq 1 ] && grep -q "script line 2: unknown action jump" bad.err && ! grep -q "^editor_size" bad.txt'

if [ "$fail" -ne 0 ]; then
   cat run.txt run.err first_clean.txt first_load.txt naming.txt question.txt
   grep -v "^X error" naming.err question.err || true
   echo "reports and pictures: $run"
   exit 1
fi
echo "editor user end-to-end checks passed"
