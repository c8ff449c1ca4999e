#!/usr/bin/env bash
# The headless host must behave as a host: it loads a real third-party
# VST 2.4 plug-in and processes audio through it.
set -euo pipefail
host="$1"
work="$2"
plugin=/usr/lib/vst/lsp-plugins/compressor-stereo.so
if [ ! -f "$plugin" ]; then
   echo "third-party plug-in missing: install the Debian package lsp-plugins-vst"
   exit 1
fi
rm -rf "$work"
mkdir -p "$work"
cd "$work"
"$host" "$plugin" --generate noisy --seconds 1 --block 333 --out out.wav --state-roundtrip > run.txt 2> run.err
grep -q "^inputs: 2$" run.txt
grep -q "^processed: 44100 samples" run.txt
grep -q "^state_roundtrip: identical$" run.txt
[ -s out.wav ]
echo "third-party plug-in processed"
