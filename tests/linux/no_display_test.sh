#!/usr/bin/env bash
# With no display to show it on, quorvel says so on standard error and exits with status 1,
# quickly, whatever the environment points at.
#
# usage: no_display_test.sh QUORVEL
set -euo pipefail
quorvel="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/quorvel-nodisplay.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Runs quorvel with the given environment changes; expects status 1 and `pattern` on stderr.
expect_refusal() {
  local pattern="$1" status=0
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY "$@" timeout 30 "$quorvel" >"$work/out" 2>"$work/err" \
    </dev/null || status=$?
  if [ "$status" -ne 1 ]; then
    echo "FAIL: status $status (want 1) with $*" >&2
    cat "$work/err" >&2
    exit 1
  fi
  if ! grep -q "$pattern" "$work/err"; then
    echo "FAIL: no message matching '$pattern' with $*:" >&2
    cat "$work/err" >&2
    exit 1
  fi
  echo "with ${*:-nothing set}: $(grep "$pattern" "$work/err")"
}

expect_refusal "quorvel: no display"
# A display that does not exist, and a Wayland socket that does not exist.
expect_refusal "quorvel: cannot open the display" DISPLAY=:4242 XAUTHORITY="$work/none"
expect_refusal "quorvel: cannot open the display" WAYLAND_DISPLAY="$work/no-such-socket"
# No session bus either.
expect_refusal "quorvel: no display" -u DBUS_SESSION_BUS_ADDRESS
# --help and --version need no display; an unknown option is refused with one line and status 2.
for option in --help --version; do
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$quorvel" "$option" >"$work/out" 2>"$work/err" \
    </dev/null || status=$?
  [ "$status" -eq 0 ] || { echo "FAIL: $option: status $status" >&2; cat "$work/err" >&2; exit 1; }
  [ ! -s "$work/err" ] || { echo "FAIL: $option wrote to stderr:" >&2; cat "$work/err" >&2; exit 1; }
  grep -q quorvel "$work/out" || { echo "FAIL: $option printed nothing about quorvel" >&2; exit 1; }
  echo "$option without a display: $(head -n 1 "$work/out")"
done
# What the command line says stays English in every language; the window alone is translated.
for option in --help --version --bogus; do
  for locale in zh_CN.UTF-8 de_DE.UTF-8; do
    cmp -s <(env -u LANGUAGE LC_ALL=C "$quorvel" "$option" 2>&1) \
      <(env LC_ALL="$locale" LANGUAGE="${locale%%.*}" "$quorvel" "$option" 2>&1) ||
      { echo "FAIL: $option says something else under $locale" >&2; exit 1; }
  done
done
expect_refusal "quorvel: no display" LC_ALL=de_DE.UTF-8 LANGUAGE=de
grep -q -- --fullscreen <(env -u DISPLAY "$quorvel" --help) || { echo "FAIL: --help lacks --fullscreen" >&2; exit 1; }
for arguments in --bogus "--fullscreen --nonsense" extra -f; do
  status=0
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$quorvel" $arguments >"$work/out" 2>"$work/err" \
    </dev/null || status=$?
  [ "$status" -eq 2 ] || { echo "FAIL: status $status (want 2) for $arguments" >&2; exit 1; }
  [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q '^quorvel: ' "$work/err" ||
    { echo "FAIL: not one 'quorvel: ' line for $arguments:" >&2; cat "$work/err" >&2; exit 1; }
  echo "$arguments: status 2, $(cat "$work/err")"
done
echo "PASS"
