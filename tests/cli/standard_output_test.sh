#!/usr/bin/env bash
# Every program's --help and --version, with a standard output that takes nothing: full (as
# /dev/full is) or closed. Each must fail with one line on standard error that gives the system's
# reason, never report success.
#
# usage: standard_output_test.sh PROGRAM...
set -euo pipefail

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

for program in "$@"; do
  name="$(basename "$program")"
  answers=(--help --version)
  # quorvel-icons answers only --help.
  "$program" --version >/dev/null 2>&1 || answers=(--help)
  for answer in "${answers[@]}"; do
    while IFS='|' read -r how reason; do
      status=0
      case "$how" in
        full) "$program" "$answer" >/dev/full 2>"$TMPDIR/err" || status=$? ;;
        closed) "$program" "$answer" >&- 2>"$TMPDIR/err" || status=$? ;;
      esac
      expected="$name: cannot write to standard output: $reason"
      if [ "$status" -eq 0 ]; then
        fail "$name $answer into a $how standard output reported success"
      elif [ "$(cat "$TMPDIR/err")" != "$expected" ]; then
        fail "$name $answer into a $how standard output said: $(cat "$TMPDIR/err")"
      else
        echo "$name $answer, $how: status $status, '$reason'"
      fi
    done <<'CASES'
full|No space left on device
closed|Bad file descriptor
CASES
  done
done
[ "$failures" -eq 0 ] || exit 1
echo "PASS"
