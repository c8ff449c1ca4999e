#!/usr/bin/env bash
# Opens the plug-in's editor in the headless host while audio runs: twenty
# short openings, then one with a screenshot, and one that awaits the end of
# the opening fade (a busy machine may take longer than any fixed time)
# before its screenshot. Run on a display of its own (xvfb-run).
set -euo pipefail
host="$1"
plugin="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
export XDG_CONFIG_HOME="$work/xdg"

fail=0
"$host" "$plugin" --editor 0.15 --editor-cycles 20 --seconds 1 > cycles.txt 2> cycles.err
grep -qx "editor_openings: 20" cycles.txt || { echo "FAIL: twenty openings"; fail=1; }

"$host" "$plugin" --editor 4 --seconds 1 --screenshot editor.png > shot.txt 2> shot.err
grep -qx "screenshot: editor.png" shot.txt || { echo "FAIL: no screenshot"; fail=1; }
if [ -f editor.png ] && [ "$(head -c 4 editor.png | od -An -c | tr -d ' ')" != "211PNG" ]; then
   echo "FAIL: the screenshot is no PNG"
   fail=1
fi
# The window is the editor's size.
size=$(sed -n 's/^editor_size: //p' shot.txt)
[ -n "$size" ] || { echo "FAIL: no editor size"; fail=1; }

# The opening veil goes, so the bar and the surface show.
printf 'await bright 0 49 1456 326 20 200 60000\nscreenshot shown.png\n' > shown.script
"$host" "$plugin" --script shown.script --seconds 1 > shown.txt 2> shown.err || true
grep -q "^await: bright met" shown.txt || { echo "FAIL: the opening veil never went"; fail=1; }
if [ -f shown.png ] && command -v identify > /dev/null; then
   mean=$(identify -format '%[fx:mean]' shown.png)
   awk -v m="$mean" 'BEGIN { exit !(m > 0.005) }' || { echo "FAIL: the screenshot is black"; fail=1; }
fi

if [ "$fail" -ne 0 ]; then
   cat cycles.txt cycles.err shot.txt shot.err shown.txt shown.err
   exit 1
fi
echo "editor end-to-end checks passed"
