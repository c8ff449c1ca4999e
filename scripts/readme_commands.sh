#!/usr/bin/env bash
# The command blocks of README.md (the lines indented by four spaces after a
# blank line), as a new user meets them.
#   scripts/readme_commands.sh list
#       prints the blocks, numbered
#   scripts/readme_commands.sh run [--skip N,N...] [CHECKOUT]
#       runs every block in order, as written, in one shell in the
#       checkout's root (by default a fresh clone of this checkout's commit
#       in a new temporary folder), and stops at the first command that
#       fails; skipped blocks were run before by hand. The whole run
#       builds in five trees and takes hours on a small machine.
#   scripts/readme_commands.sh check BUILD
#       what a test run can afford, with BUILD a Release tree built as
#       scripts/test.sh builds it: every block parses; every test filter of
#       a test program names tests that the program of that name in BUILD
#       has; and going through every block in order, as bash expands them,
#       running only their assignments (readme_look.sh): every program is
#       there, every file of the checkout or of BUILD (standing for
#       build-test and build-release) that they name exists, and no command
#       names a build tree before a step has made it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
readme="$root/README.md"

blocks () {
   awk '/^    / && (blank || open) { if (! open) printf "#block %d\n", ++n; open = 1; print substr ($0, 5); next }
        { open = 0; blank = ($0 ~ /^[[:space:]]*$/) }' "$readme"
}
count () {
   blocks | grep -c '^#block '
}
block () {
   blocks | awk -v n="$1" '/^#block / { on = ($2 == n); next } on'
}
# Writes a script that runs the blocks in order in one shell, as typed into
# a terminal: variables set by one block serve the next ones.
write_runner () {
   local runner="$1" skip="$2"
   {
      echo 'set -eu'
      echo 'trap '\''echo "readme_commands: block $readme_block failed with exit $?" >&2'\'' ERR'
      for n in $(seq 1 "$(count)"); do
         echo "readme_block=$n"
         if [[ ",$skip," == *",$n,"* ]]; then
            echo "echo '== block $n: skipped'"
            continue
         fi
         echo "echo '== block $n: $(block "$n" | head -n 1 | sed "s/'/'\\\\''/g")'"
         block "$n"
         echo "echo \"== block $n ran, \$SECONDS s since the start\""
      done
   } > "$runner"
}

case "${1:-}" in
list)
   blocks
   ;;
run)
   shift
   skip=""
   if [ "${1:-}" = --skip ]; then
      skip="$2"
      shift 2
   fi
   checkout="${1:-}"
   if [ -z "$checkout" ]; then
      checkout="$(mktemp -d)/velq"
      git clone --quiet "$root" "$checkout"
      echo "fresh clone: $checkout"
   fi
   readme="$checkout/README.md"
   runner="$(mktemp)"
   write_runner "$runner" "$skip"
   (cd "$checkout" && bash "$runner")
   rm -f "$runner"
   echo "every README command block ran"
   ;;
check)
   build="$(cd "$2" && pwd)"
   # The checkout's root, its build trees left out but this one as
   # build-test.
   view="$build/readme-commands"
   rm -rf "$view"
   mkdir -p "$view"
   for entry in "$root"/* "$root"/.[!.]*; do
      [ -e "$entry" ] || continue
      case "$(basename "$entry")" in
      build*|out|.git) ;;
      *) ln -s "$entry" "$view/" ;;
      esac
   done
   ln -s "$build" "$view/build-test"
   failures="$view/failures"
   : > "$failures"
   for n in $(seq 1 "$(count)"); do
      block "$n" | bash -n || echo "block $n does not parse" >> "$failures"
      # A filter that matches nothing runs no test and passes.
      while read -r program filter; do
         [ -x "$build/tests/$program" ] || continue
         IFS=: read -ra patterns <<< "$filter"
         for pattern in "${patterns[@]}"; do
            "$build/tests/$program" --gtest_list_tests --gtest_filter="$pattern" | grep -q '^  ' \
               || echo "block $n: $program has no test $pattern" >> "$failures"
         done
      done < <(block "$n" | sed -nE "s|.*/tests/(test_[a-z]+) .*--gtest_filter='([^']*)'.*|\1 \2|p")
   done
   # Every block in order, each command looked at as bash expands it but not
   # run, but for assignments, which later blocks use.
   runner="$view/readme_blocks.sh"
   {
      echo 'set -u'
      echo "readme_view='$view' readme_tree='$build' readme_failures='$failures' readme_made=' '"
      cat "$root/scripts/readme_look.sh"
      echo 'shopt -s extdebug'
      echo 'trap '\''readme_look "$BASH_COMMAND"'\'' DEBUG'
      for n in $(seq 1 "$(count)"); do
         echo "readme_block=$n"
         block "$n"
      done
   } > "$runner"
   (cd "$view" && TMPDIR="$view" bash "$runner") || echo "the blocks stopped: exit $?" >> "$failures"
   if [ -s "$failures" ]; then
      sed 's/^/FAIL: /' "$failures"
      exit 1
   fi
   echo "README command blocks checked"
   ;;
*)
   sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
   exit 2
   ;;
esac
