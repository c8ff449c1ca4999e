#!/usr/bin/env bash
# scripts/install_deps.sh against package states that dpkg reports: it
# installs what is not installed and nothing else. A held package ("hold ok
# installed") is installed, and was counted missing on every run.
#   install_deps_test.sh WORK
set -euo pipefail
work="$1"
script="$(cd "$(dirname "$0")/../../scripts" && pwd)/install_deps.sh"
rm -rf "$work"
mkdir -p "$work/bin"

# dpkg-query -W -f=FORMAT PACKAGE...: each package with the state that
# $STATES gives it ("name=state;..."), installed otherwise; one named "-" is
# unknown to dpkg.
cat > "$work/bin/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
shift 2
for p in "$@"; do
   state="install ok installed"
   IFS=';' read -ra given <<< "${STATES:-}"
   for g in "${given[@]}"; do
      [ "${g%%=*}" = "$p" ] && state="${g#*=}"
   done
   [ "$state" = "-" ] || echo "$p $state"
done
FAKE
# apt-get and sudo: what they were asked, written down.
cat > "$work/bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
echo "apt-get $*" >> "$LOG"
FAKE
cat > "$work/bin/sudo" <<'FAKE'
#!/usr/bin/env bash
"$@"
FAKE
chmod +x "$work/bin/"*

fail=0
# case NAME STATES EXPECTED: EXPECTED is what apt-get installs, empty for nothing.
case_ () {
   local log="$work/$1.log"
   : > "$log"
   if ! PATH="$work/bin:$PATH" STATES="$2" LOG="$log" bash "$script" > "$work/$1.out" 2>&1; then
      echo "FAIL: $1: the script failed"; cat "$work/$1.out"; fail=1; return
   fi
   local installed
   installed="$(sed -n 's/^apt-get install -y -q --no-install-recommends //p' "$log")"
   if [ "$installed" != "$3" ]; then
      echo "FAIL: $1: installed '$installed', expected '$3'"; cat "$log"; fail=1
   fi
}

case_ all_installed "" ""
case_ held "cmake=hold ok installed;sox=hold ok installed" ""
case_ marked_for_removal "ccache=deinstall ok installed" ""
case_ removed_with_its_settings "sox=deinstall ok config-files;ccache=hold ok installed" "sox"
case_ half_installed "fst-dev=install ok half-installed" "fst-dev"
case_ unknown "gdb=-" "gdb"

[ "$fail" -eq 0 ] && echo "install_deps: all cases pass"
exit "$fail"
