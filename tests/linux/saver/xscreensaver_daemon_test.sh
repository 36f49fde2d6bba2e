#!/usr/bin/env bash
# The real XScreenSaver daemon runs quorvel-saver, chosen as docs/quorvel-saver.md tells a user
# or an administrator to choose it: the page's own lines (mode, selected and the programs:
# entry) in the user's ~/.xscreensaver, with nothing else selecting it, or its entry at the head
# of the system-wide list in a copy of /etc/X11/app-defaults/XScreenSaver (which the
# daemon reads through XAPPLRESDIR, so the test leaves /etc alone). The hack is laid out as the
# .deb lays it out, in libexec/xscreensaver with a link in bin/ on the daemon's PATH.
# Activating the screen saver runs the listed entry and shows the animation; choosing it again
# makes the daemon end the running hack with SIGTERM, and it must log that the hack exited
# normally with SIGTERM; deactivating ends the hack. For the user, the page's line that removes
# the entry after a purge is then run on the file. The daemon launches no hacks as root, so it
# runs as the unprivileged user nobody, with a home of its own.
#
# usage: xscreensaver_daemon_test.sh QUORVEL_SAVER PAGE user|administrator
#        (inside xvfb-run-test, as root)
set -euo pipefail

saver="$1"
page="$2"
scenario="$3"
TIMEOUT=20
USER_NAME=nobody

work="$(mktemp -d "${TMPDIR:-/tmp}/quorvel-xss.XXXXXX")"
daemon_pid=
cleanup() {
  if [ -n "$daemon_pid" ]; then
    as_user xscreensaver-command -exit >/dev/null 2>&1 || true
    kill "$daemon_pid" 2>/dev/null || true
    wait "$daemon_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/daemon.log" ] && { echo "--- daemon log" >&2; tail -n 40 "$work/daemon.log" >&2; }
  exit 1
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: must run as root, to start the daemon as $USER_NAME"
  exit 77
fi
command -v xscreensaver >/dev/null || fail "xscreensaver is not installed"

# The page's settings: the first block of its section "Choose it in XScreenSaver"; the entry is
# its line under "programs:". The removal: the sed line of its section "Remove it".
section_block() {
  awk -v section="$1" '
    $0 == "## " section { inside = 1; next }
    inside && /^## / { exit }
    inside && /^```/ { if (block) exit; block = 1; next }
    block { print }' "$page"
}
settings="$(section_block "Choose it in XScreenSaver")"
[ -n "$settings" ] || fail "$page gives no settings under \"Choose it in XScreenSaver\""
entry="$(grep -E '^[[:space:]]+"Quorvel"[[:space:]]+quorvel-saver --root[[:space:]]+\\n\\$' <<<"$settings")" ||
  fail "$page gives no programs: entry for quorvel-saver"
[ "$(wc -l <<<"$entry")" -eq 1 ] || fail "$page gives more than one entry: $entry"
removal="$(section_block "Remove it" | grep '^sed ')" || fail "$page gives no sed line under \"Remove it\""

# A home, and the hack where nobody can reach it, as the package lays it out.
home="$work/home"
mkdir -p "$home" "$work/runtime" "$work/usr/bin" "$work/usr/libexec/xscreensaver" "$work/app-defaults"
install -m 0755 "$saver" "$work/usr/libexec/xscreensaver/quorvel-saver"
ln -s ../libexec/xscreensaver/quorvel-saver "$work/usr/bin/quorvel-saver"
chmod 0755 "$work"
cat >"$home/.xscreensaver" <<CONFIG
timeout:	0:30:00
cycle:		0:00:00
lock:		False
fade:		False
unfade:		False
splash:		False
dpmsEnabled:	False
grabDesktopImages: False
CONFIG
case "$scenario" in
  user)
    # Nothing but the page's lines selects the hack: without them the daemon runs at random.
    printf '%s\n\n' "$settings" >>"$home/.xscreensaver"
    ;;
  administrator)
    # The user selects the first entry, as the page says (mode one, its index).
    printf 'mode:\t\tone\nselected:\t0\n' >>"$home/.xscreensaver"
    # The entry first in the system-wide list, so that it is the one selected (0).
    system=/etc/X11/app-defaults/XScreenSaver
    [ -f "$system" ] || fail "no $system"
    ENTRY="$entry" awk '{ print } /^\*programs:/ { print ENVIRON["ENTRY"] }' "$system" \
      >"$work/app-defaults/XScreenSaver"
    grep -qxF -- "$entry" "$work/app-defaults/XScreenSaver" || fail "could not add the entry to $system"
    ;;
  *) fail "no scenario named '$scenario'" ;;
esac
chown -R "$USER_NAME" "$home" "$work/runtime"
chmod 0700 "$work/runtime"

as_user() {
  runuser -u "$USER_NAME" -- env -i HOME="$home" DISPLAY="$DISPLAY" \
    PATH="$work/usr/bin:/usr/bin:/bin" XAPPLRESDIR="$work/app-defaults" \
    XDG_RUNTIME_DIR="$work/runtime" "$@"
}

# The hack this test's daemon runs: a descendant of the daemon it started, never another
# test's, though every daemon runs as the same user.
descendants() {
  local children child
  children="$(ps -o pid= --ppid "$1" 2>/dev/null || true)"
  for child in $children; do
    echo "$child"
    descendants "$child"
  done
}
hack_pid() {
  local pid
  for pid in $(descendants "$daemon_pid"); do
    if [[ "$(ps -o args= -p "$pid" 2>/dev/null)" == "quorvel-saver --root"* ]]; then
      echo "$pid"
      return
    fi
  done
}
screen_hash() { import -window root -depth 8 rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }
screen_brightest() { import -window root "$work/screen.miff" && convert "$work/screen.miff" -format '%[max]' info:; }
wait_for() {
  local what="$1" deadline=$(($(now_ms) + TIMEOUT * 1000))
  shift
  until "$@"; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "timed out waiting for $what"
    sleep 0.1
  done
}

as_user xscreensaver -no-splash -verbose >"$work/daemon.log" 2>&1 </dev/null &
daemon_pid=$!
wait_for "the daemon to answer" as_user xscreensaver-command -time
[ -z "$(hack_pid)" ] || fail "the hack runs before activation"
[ "$(screen_brightest)" = 0 ] || fail "the screen is not black before activation"

as_user xscreensaver-command -activate >/dev/null
hack_runs() { [ -n "$(hack_pid)" ]; }
wait_for "quorvel-saver to start" hack_runs
pid="$(hack_pid)"
echo "activated: quorvel-saver runs as pid $pid, user $(ps -o user= -p "$pid")"
lit() { value="$(screen_brightest)"; [ "${value%.*}" -gt 0 ]; }
wait_for "the animation on the screen" lit
first="$(screen_hash)"
sleep 0.3
[ "$(screen_hash)" != "$first" ] || fail "the screen did not change in 0.3 s"
echo "the screen shows the animation, and it moves"

# Choosing the entry again (the commands number entries from 1): the daemon ends the running
# hack with SIGTERM and starts another.
as_user xscreensaver-command -select 1 >/dev/null
hack_replaced() { [ -n "$(hack_pid)" ] && [ "$(hack_pid)" != "$pid" ]; }
wait_for "the daemon to start quorvel-saver again" hack_replaced
logged_sigterm() { grep -q "child pid $pid (quorvel-saver) exited normally with SIGTERM" "$work/daemon.log"; }
wait_for "the daemon to log that pid $pid exited normally with SIGTERM" logged_sigterm
grep -F "child pid $pid (quorvel-saver)" "$work/daemon.log" | sed 's/^/daemon: /'
pid="$(hack_pid)"

as_user xscreensaver-command -deactivate >/dev/null
started="$(now_ms)"
hack_ended() { ! kill -0 "$pid" 2>/dev/null; }
wait_for "quorvel-saver to end after deactivation" hack_ended
echo "deactivated: quorvel-saver ended $(($(now_ms) - started)) ms later"

if [ "$scenario" = user ]; then
  # After a purge: the page's sed line takes the entry out and leaves the rest of the file.
  before="$(grep -cv -e 'Quorvel' -e '^mode:' "$home/.xscreensaver")"
  env HOME="$home" bash -e -c "$removal" || fail "the removal failed: $removal"
  ! grep -q 'quorvel-saver' "$home/.xscreensaver" || fail "the entry stayed after: $removal"
  grep -qxP 'mode:\t\trandom' "$home/.xscreensaver" || fail "the mode is not random after: $removal"
  [ "$(grep -cv '^mode:' "$home/.xscreensaver")" -eq "$before" ] ||
    fail "the removal took more than the entry: $removal"
  echo "removed: $removal"
fi
echo "PASS: xscreensaver-daemon, $scenario"
