#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: first the
# Release build (with the hosts that close the plug-in from its callbacks
# also under ThreadSanitizer, tsan_closing), then the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install_deps.sh"

jobs="$(nproc)"
export CCACHE_BASEDIR="$root" CCACHE_SLOPPINESS=time_macros CCACHE_NOHASHDIR=1

run_suite () {
   local dir="$1"; shift
   cmake -S "$root" -B "$dir" -G Ninja "$@" > /dev/null
   cmake --build "$dir" -j"$jobs"
   (cd "$dir" && ctest --output-on-failure -j"$jobs")
}

echo "== Release build and tests"
run_suite "$root/build-test" -DCMAKE_BUILD_TYPE=Release -DVELQ_BUILD_BENCH=ON -DVELQ_TSAN_CLOSING=ON

echo "== Sanitizer build and tests"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELQ_SANITIZE=ON
