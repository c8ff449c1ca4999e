#!/usr/bin/env bash
# Plays exchange_holds.script in velq_host at 64-sample blocks, with the
# built-in design and with one whose ten master controls carry curves of 1025
# segments, each in a user folder of its own, and prints the measure lines.
#   tools/vst_host/exchange/exchange_holds.sh BUILD_FOLDER [PLUGIN.so [velq_host]]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
plugin="${2:-$build/plugin/VelqVarizVostane_artefacts/Release/VST/VELQ Variz Vostane.so}"
host="${3:-$build/tools/vst_host/velq_host_artefacts/Release/velq_host}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run () {
   local name="$1"
   echo "== $name"
   (cd "$work/$name" && XDG_CONFIG_HOME="$work/$name/config" xvfb-run -a -s "-screen 0 1600x1000x24" \
      "$host" "$plugin" --block 64 --rate 48000 --seconds 60 --script "$here/exchange_holds.script") \
      2>/dev/null | grep "^measure:"
}

mkdir -p "$work/built-in/config" "$work/long-curves/config"
python3 "$here/long_curve_design.py" "$build/generated/core/HEXFILETOLOAD_HASH.cpp" \
   "$work/long-curves/config/Application Support/VELQ/VELQ Variz Vostane/Updates"
run built-in
run long-curves
