#!/usr/bin/env bash
# The real XScreenSaver daemon runs quorvel-saver: activating the screen saver shows the
# animation on the screen, deactivating it ends the hack. The daemon launches no hacks as root,
# so it runs as the unprivileged user nobody, with a home of its own whose .xscreensaver names
# only quorvel-saver --root.
#
# usage: xscreensaver_daemon_test.sh QUORVEL_SAVER   (inside xvfb-run-test, as root)
set -euo pipefail

saver="$1"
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

# A home and a copy of the hack that nobody can reach.
home="$work/home"
mkdir -p "$home" "$work/runtime"
install -m 0755 "$saver" "$work/quorvel-saver"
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
mode:		one
selected:	0
programs:	"Quorvel" $work/quorvel-saver --root \n\\

CONFIG
chown -R "$USER_NAME" "$home" "$work/runtime"
chmod 0700 "$work/runtime"

as_user() {
  runuser -u "$USER_NAME" -- env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin \
    XDG_RUNTIME_DIR="$work/runtime" "$@"
}

hack_pid() { pgrep -u "$USER_NAME" -f "^$work/quorvel-saver --root" | head -n 1; }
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

as_user xscreensaver-command -deactivate >/dev/null
started="$(now_ms)"
hack_ended() { ! kill -0 "$pid" 2>/dev/null; }
wait_for "quorvel-saver to end after deactivation" hack_ended
echo "deactivated: quorvel-saver ended $(($(now_ms) - started)) ms later"
echo "PASS: xscreensaver-daemon"
