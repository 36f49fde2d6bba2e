#!/usr/bin/env bash
# A distribution's build: the programs built as debhelper builds them (CMAKE_BUILD_TYPE=None,
# dpkg-buildflags' CFLAGS, CXXFLAGS with CPPFLAGS, and LDFLAGS, hardening=+all), with
# _FORTIFY_SOURCE raised to 3 as newer distributions ask. The packager's flags must win:
# blhc, Debian's checker of build logs, is silent; every compile keeps level 3, as the
# preprocessor reads the real command line; no optimisation flag is added to the packager's;
# and the programs still carry every protection (hardening-check).
#
# usage: packager_flags_test.sh SOURCE_DIR [JOBS]
set -euo pipefail
source="$1"
jobs="${2:-2}"
export LC_ALL=C.UTF-8
unset LANGUAGE
fail() { echo "FAIL: $*" >&2; exit 1; }
work="$(mktemp -d "${TMPDIR:-/tmp}/quorvel-packager-flags.XXXXXX")"
trap 'rm -rf "$work"' EXIT
build="$work/build"
log="$work/build.log"

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags="$(dpkg-buildflags --get CPPFLAGS)"
[[ "$cppflags" == *-D_FORTIFY_SOURCE=2* ]] || fail "dpkg-buildflags gives no -D_FORTIFY_SOURCE=2: $cppflags"
cppflags="${cppflags//-D_FORTIFY_SOURCE=2/-D_FORTIFY_SOURCE=3}"
CFLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CFLAGS CXXFLAGS LDFLAGS
packager_optimisation="$(grep -oE -- '(^| )-O[0-9a-z]*' <<<"$CXXFLAGS" | tr -d ' ' | sort -u)"
{
  # blhc reads the architecture from dpkg-buildpackage's line, as in a real build log.
  echo "dpkg-buildpackage: info: host architecture $(dpkg --print-architecture)"
  echo "CFLAGS=$CFLAGS"
  echo "CXXFLAGS=$CXXFLAGS"
  echo "LDFLAGS=$LDFLAGS"
  cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr
  cmake --build "$build" -j "$jobs" -- -v
} >"$log" 2>&1 || { tail -n 40 "$log" >&2; fail "the build with dpkg-buildflags"; }

report="$(blhc --all "$log" 2>&1)" || fail "blhc: $report"
[ -z "$report" ] || fail "blhc: $report"
echo "blhc --all: silent on $(grep -cE '^\[[0-9]+/[0-9]+\] ' "$log") build steps"

# Every compile of the build: its optimisation flags are the packager's, and the preprocessor,
# run with its own command line, sees _FORTIFY_SOURCE at 3.
count=0
while IFS= read -r -d '' command; do
  count=$((count + 1))
  optimisation="$(grep -oE -- '(^| )-O[0-9a-z]*' <<<"$command" | tr -d ' ' | sort -u)"
  [ "$optimisation" = "$packager_optimisation" ] ||
    fail "optimisation '$optimisation', not the packager's '$packager_optimisation', in: $command"
  level="$(cd "$build" && eval "${command/ -c / -dM -E -c } -o -" 2>/dev/null |
    sed -n 's/^#define _FORTIFY_SOURCE //p')" || fail "cannot preprocess: $command"
  [ "$level" = 3 ] || fail "_FORTIFY_SOURCE is '$level', not 3, in: $command"
done < <(python3 -c '
import json, shlex, sys
for entry in json.load(open(sys.argv[1])):
    # The output of each command goes to the preprocessor listing instead of its object.
    arguments = shlex.split(entry["command"])
    at = arguments.index("-o")
    del arguments[at:at + 2]
    sys.stdout.write(shlex.join(arguments) + "\0")
' "$build/compile_commands.json")
[ "$count" -gt 10 ] || fail "only $count compile commands"
echo "$count compiles: _FORTIFY_SOURCE=3 kept, optimisation only the packager's $packager_optimisation"

programs=("$build/linux/quorvel" "$build/linux/saver/quorvel-saver" "$build/render/quorvel-render")
hardening-check --nocfprotection "${programs[@]}" || fail "hardening-check"
echo "PASS: packager flags"
