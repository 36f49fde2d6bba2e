#!/usr/bin/env bash
# Drives the real quorvel-saver from outside under Xvfb, as XScreenSaver and other clients would:
# on the root window, on a window another client made (xev's), on a window of its own; X tools
# read the pixels, resize and destroy windows; ipcs shows what became of the shared memory.
#
# usage: saver_test.sh QUORVEL_SAVER SCENARIO   (inside xvfb-run-test, except bad-input)
set -euo pipefail

saver="$1"
scenario="$2"
TIMEOUT=20  # seconds for anything to happen; a healthy run takes a fraction of it

# shellcheck source=../scenario_support.sh
. "$(dirname "$0")/../scenario_support.sh" quorvel-saver

# Starts quorvel-saver with the given arguments; sets $pid. SIGINT gets its default action back,
# which the shell takes away from a command it starts in the background.
start_saver() {
  env --default-signal=INT "$saver" "$@" >"$work/saver-${#pids[@]}.log" 2>&1 </dev/null &
  pid=$!
  pids+=("$pid")
}

# Starts xev on a window of the given size (another client's window); sets $xev_pid, $xev_window.
start_other_window() {
  xev -geometry "$1" -name other-client >"$work/xev.out" 2>&1 </dev/null &
  xev_pid=$!
  pids+=("$xev_pid")
  local deadline=$(($(now_ms) + TIMEOUT * 1000))
  until xev_window="$(grep -o 'Outer window is 0x[0-9a-f]*' "$work/xev.out" 2>/dev/null |
    grep -o '0x[0-9a-f]*')"; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "xev made no window"
    sleep 0.05
  done
}

# The brightest channel value in a region (WxH+X+Y, or the whole window) of window $1; 0 is black.
brightest() {
  local crop=()
  [ -z "${2:-}" ] || crop=(-crop "$2")
  import -window "$1" "${crop[@]}" "$work/shot.miff" 2>/dev/null || { echo 0; return 0; }
  convert "$work/shot.miff" -format '%[max]' info:
}
wait_not_black() {
  local deadline=$(($(now_ms) + TIMEOUT * 1000)) value
  while :; do
    value="$(brightest "$1" "${2:-}")"
    [ "${value%.*}" -gt 0 ] 2>/dev/null && return 0
    [ "$(now_ms)" -lt "$deadline" ] || fail "window $1 ${2:-} stayed black"
    sleep 0.1
  done
}
picture_hash() { import -window "$1" -depth 8 rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }
expect_pixels_change() {
  local first second
  first="$(picture_hash "$1")"
  sleep 0.3
  second="$(picture_hash "$1")"
  [ "$first" != "$second" ] || fail "the picture on $1 did not change in 0.3 s"
}

# Shared-memory segments process $1 made.
segments_of() { ipcs -m -p | awk -v pid="$1" '$3 == pid { print $1 }'; }

# The system frees a segment marked for removal once the server, too, has let it go.
expect_segments_gone() {
  local what="$1" id deadline=$(($(now_ms) + 5000))
  shift
  for id in "$@"; do
    while ipcs -m | awk -v id="$id" '$2 == id { found = 1 } END { exit !found }'; do
      [ "$(now_ms)" -lt "$deadline" ] || fail "segment $id outlived $what"
      sleep 0.05
    done
  done
}

# Sends SIGTERM (or the signal $2 names) to $1 and expects it dead by that signal within half a
# second, as XScreenSaver expects of a hack. A watchdog kills it after 5 s, so a hang fails with
# a status instead of hanging the test.
expect_quick_end_on_sigterm() {
  local signal="${2:-TERM}" started status=0 elapsed watchdog
  (sleep 5 && kill -KILL "$1" 2>/dev/null) &
  watchdog=$!
  started="$(now_ms)"
  kill -"$signal" "$1"
  wait "$1" || status=$?
  elapsed=$(($(now_ms) - started))
  kill "$watchdog" 2>/dev/null || true
  [ "$status" -eq $((128 + $(kill -l "$signal"))) ] || fail "status $status after SIG$signal"
  [ "$elapsed" -lt 500 ] || fail "ended only $elapsed ms after SIG$signal"
  echo "died by SIG$signal $elapsed ms after it was sent"
}

# Waits for $1 to end on its own with status 0.
expect_end_with_0() {
  wait_end_with_0 "$1" "$2"
  echo "$2: ended with status 0"
}

# Runs quorvel-saver (with `env` assignments before --) and expects a non-zero status, quickly,
# with exactly one line on standard error, starting "quorvel-saver: ".
expect_refusal() {
  local assignments=()
  while [ "$1" != -- ]; do
    assignments+=("$1")
    shift
  done
  shift
  local status=0
  env "${assignments[@]}" timeout 10 "$saver" "$@" >"$work/out" 2>"$work/err" </dev/null ||
    status=$?
  [ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "status $status for: $*"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "not one line for $*: $(cat "$work/err")"
  grep -q '^quorvel-saver: ' "$work/err" || fail "no 'quorvel-saver: ' for $*: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "output on stdout for $*"
  echo "status $status for ${assignments[*]} $*: $(cat "$work/err")"
}

case "$scenario" in
  root)
    # The root window, through shared memory where the server offers it (run it both ways).
    start_saver --root --delay 20000 --seed 7
    wait_not_black root
    # The bottom rows too: a picture put in bands of rows arrives whole.
    screen="$(xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')"
    wait_not_black root "${screen%x*}x$((${screen#*x} / 4))+0+$((${screen#*x} * 3 / 4))"
    expect_pixels_change root
    segments="$(segments_of "$pid")"
    server="$(xdpyinfo)"
    if grep -q MIT-SHM <<<"$server"; then
      [ -n "$segments" ] || fail "no shared-memory segment, though the server offers MIT-SHM"
      for id in $segments; do
        # perms 600 and status "dest": private, and marked for removal while still in use.
        ipcs -m | awk -v id="$id" '$2 == id && $4 == 600 && $7 == "dest" { found = 1 } END { exit !found }' ||
          fail "segment $id is not mode 600 and marked for removal: $(ipcs -m)"
      done
    else
      [ -z "$segments" ] || fail "shared memory made without MIT-SHM"
    fi
    expect_quick_end_on_sigterm "$pid"
    # shellcheck disable=SC2086 # one argument a segment.
    expect_segments_gone "the process" $segments
    # Killed outright, it leaves no segment behind either.
    start_saver --root --delay 20000
    wait_not_black root
    segments="$(segments_of "$pid")"
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
    # shellcheck disable=SC2086 # one argument a segment.
    expect_segments_gone SIGKILL $segments
    echo "root window: pixels change, shared memory private and gone after SIGTERM and SIGKILL"
    ;;
  xscreensaver-window)
    # --root draws where XSCREENSAVER_WINDOW says, as the daemon asks.
    start_other_window 300x200
    XSCREENSAVER_WINDOW="$xev_window" start_saver -root -delay 20000
    wait_not_black "$xev_window"
    expect_pixels_change "$xev_window"
    [ "$(brightest root 200x200+700+600)" = 0 ] || fail "drew on the root window too"
    expect_quick_end_on_sigterm "$pid"
    ;;
  other-window)
    # Another client's window: the picture follows it when it grows, and the end of the window
    # ends the hack.
    start_other_window 320x200
    start_saver --window-id "$xev_window" --delay 10000 --seed 3
    wait_not_black "$xev_window"
    expect_pixels_change "$xev_window"
    xdotool windowsize "$xev_window" 640 480
    size="$(xwininfo -id "$xev_window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')"
    [ "$size" = 640x480 ] || fail "the window is $size after the resize"
    # Right of and below where the old picture lies (centred), only new discs can light it.
    wait_not_black "$xev_window" 80x480+560+0
    wait_not_black "$xev_window" 640x40+0+440
    expect_pixels_change "$xev_window"
    # Its maker goes, and the window with it.
    kill "$xev_pid"
    expect_end_with_0 "$pid" "window destroyed"
    ;;
  huge-window)
    # Another client makes its window 16384 x 16384: the canvas stays at most the screen's size
    # (1280 x 1024 here), so memory stays bounded, and the picture goes on where the screen shows
    # the window.
    start_other_window 320x200
    start_saver --window-id "$xev_window" --delay 10000 --seed 3
    wait_not_black "$xev_window"
    xdotool windowmove "$xev_window" 0 0 windowsize "$xev_window" 16384 16384
    size="$(xwininfo -id "$xev_window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')"
    [ "$size" = 16384x16384 ] || fail "the window is $size after the resize"
    # Far from where the old picture lay, only new discs drawn on the bounded canvas light it.
    wait_not_black root 200x200+1060+800
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "the hack ended"
    peak_kib="$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")"
    echo "largest resident size: $peak_kib KiB"
    [ "$peak_kib" -lt 200000 ] || fail "the hack took $peak_kib KiB for a 16384x16384 window"
    expect_quick_end_on_sigterm "$pid"
    ;;
  own-window)
    start_saver --delay 20000
    deadline=$(($(now_ms) + TIMEOUT * 1000))
    until window="$(xdotool search --pid "$pid" --name '^Quorvel$' 2>/dev/null | head -n 1)" &&
      [ -n "$window" ]; do
      [ "$(now_ms)" -lt "$deadline" ] || fail "no window named Quorvel"
      sleep 0.05
    done
    size="$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')"
    [ "$size" = 768x348 ] || fail "its window is $size"
    wait_not_black "$window"
    expect_pixels_change "$window"
    xdotool windowclose "$window"
    expect_end_with_0 "$pid" "own window destroyed"
    ;;
  pace)
    # --delay sets the time from one frame to the next: twelve samples taken over S seconds see
    # at most S + 2 pictures with a 1 s delay, and with a 50 ms one nearly every sample differs.
    start_other_window 160x100
    for delay in 1000000 50000; do
      start_saver --window-id "$xev_window" --delay "$delay" --seed 11
      wait_not_black "$xev_window"
      started="$(now_ms)"
      for _ in $(seq 12); do
        picture_hash "$xev_window"
        sleep 0.1
      done | sort -u >"$work/hashes"
      span_ms=$(($(now_ms) - started))
      pictures="$(wc -l <"$work/hashes")"
      echo "--delay $delay: $pictures different pictures in 12 samples over $span_ms ms"
      if [ "$delay" = 1000000 ]; then
        [ "$pictures" -le $((span_ms / 1000 + 2)) ] ||
          fail "--delay 1000000 showed $pictures pictures in $span_ms ms"
      else
        [ "$pictures" -ge 6 ] || fail "--delay 50000 showed only $pictures pictures"
      fi
      expect_quick_end_on_sigterm "$pid"
    done
    ;;
  server-stopped)
    # A stopped server answers nothing: the hack, waiting on it, still dies at once by SIGTERM
    # or SIGINT (a screen locker's case), through shared memory and through plain requests.
    for signal in TERM INT; do
      start_saver --root --delay 20000 --seed 5
      wait_not_black root
      kill -STOP "$XVFB_PID"
      sleep 0.5
      expect_quick_end_on_sigterm "$pid" "$signal"
      kill -CONT "$XVFB_PID"
    done
    ;;
  server-killed)
    # The server goes away under the hack: one line and status 1.
    start_saver --root --delay 20000
    wait_not_black root
    kill -KILL "$XVFB_PID"
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 1 ] || fail "status $status after the server died"
    [ "$(cat "$work/saver-0.log")" = "quorvel-saver: lost the connection to the X server" ] ||
      fail "said: $(cat "$work/saver-0.log")"
    echo "server killed: one line, status 1"
    ;;
  bad-window)
    expect_refusal -- --window-id 0x7ffffff
    expect_refusal -- --window-id 4294967295
    expect_refusal XSCREENSAVER_WINDOW=0x7ffffff -- --root
    expect_refusal XSCREENSAVER_WINDOW=root -- --root
    ;;
  bad-input)
    # Needs no display at all: the command line is refused first.
    while IFS='|' read -r arguments; do
      # shellcheck disable=SC2086
      expect_refusal -- $arguments
    done <<'CASES'
--bogus
-root extra
--delay
--delay 12x
--delay -5
--delay 99999999999
--seed +4
--seed 1.5
--window-id
--window-id 0
--window-id 0x
--window-id 0xZZ
--window-id 12abc
--fps=yes
--=3
CASES
    expect_refusal -u DISPLAY -- --root
    expect_refusal DISPLAY=:9999 -- --root
    expect_refusal DISPLAY=nonsense -- --window
    ;;
  *)
    echo "saver_test.sh: no scenario named '$scenario'" >&2
    exit 2
    ;;
esac
echo "PASS: $scenario"
