# Sourced by readme_commands.sh check into the shell that goes through the
# README's blocks, as a DEBUG trap: each command is expanded as bash would
# and looked at, and only assignments run. Needs readme_view (the checkout's
# root), readme_tree (the tree standing for build-test and build-release),
# readme_failures (a file), readme_made (the trees made so far) and
# readme_block (the block's number).

readme_fail () {
   echo "block $readme_block: $*" >> "$readme_failures"
}

# A relative path with a folder, or one inside the checkout, must exist when
# it lies in the checkout or in a tree built here; a tree is named only
# after a step has made it.
readme_path () {
   local path="$1" top
   [[ "$path" == "$readme_view"/* ]] && path="${path#"$readme_view"/}"
   [[ "$path" == */* && "$path" != /* ]] || return 0
   top="${path%%/*}"
   case "$top" in
   build*)
      if [[ "$readme_made" != *" $top "* ]]; then
         readme_fail "names $top/ before a step makes it: $path"
      elif [ "$top" = build-test ] || [ "$top" = build-release ]; then
         [ -e "$readme_tree/${path#*/}" ] || readme_fail "no $path"
      fi
      ;;
   *)
      [ ! -e "$readme_view/$top" ] || [ -e "$readme_view/$path" ] || readme_fail "no $path"
      ;;
   esac
}

# The paths in a word: the word, or what follows the last '=' of an option
# or a setting.
readme_paths () {
   local word="$1"
   if [[ "$word" == *=* && "${word%%=*}" != */* ]]; then
      word="${word##*=}"
   fi
   readme_path "$word"
}

readme_look () {
   # What a command substitution runs, runs.
   [ "$BASH_SUBSHELL" -eq 0 ] || return 0
   eval "set -- $1"
   local name='^[A-Za-z_][A-Za-z_0-9]*='
   if [ $# -eq 1 ] && [[ "$1" =~ $name ]]; then
      return 0
   fi
   local pieces piece
   while [ $# -gt 0 ] && [[ "$1" =~ $name ]]; do
      read -ra pieces <<< "${1#*=}"
      for piece in "${pieces[@]}"; do
         readme_paths "$piece"
      done
      shift
   done
   if [ "${1:-}" = xvfb-run ]; then
      shift
      while [[ "${1:-}" == -* ]]; do
         case "$1" in
         -s|-n|-e|-f|-p|-w) shift 2 ;;
         *) shift ;;
         esac
      done
   fi
   [ $# -gt 0 ] || return 1
   local program="$1" word
   shift
   if [[ "$program" == */* ]]; then
      readme_path "$program"
      [ ! -f "$readme_view/$program" ] || [ -x "$readme_view/$program" ] || readme_fail "cannot run $program"
   else
      command -v "$program" > /dev/null || readme_fail "no program $program"
   fi
   if [[ "$program" == scripts/* && -f "$readme_view/$program" ]]; then
      for word in $(grep -oE 'build-[a-z]+' "$readme_view/$program" | sort -u); do
         readme_made="$readme_made$word "
      done
   fi
   for word in "$@"; do
      readme_paths "$word"
   done
   if [ "$program" = cmake ]; then
      while [ $# -gt 1 ]; do
         [ "$1" = -B ] && readme_made="$readme_made$2 "
         shift
      done
   fi
   return 1
}
