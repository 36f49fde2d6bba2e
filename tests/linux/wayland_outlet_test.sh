#!/usr/bin/env bash
# The picture outlet on Wayland, from outside: tests/linux/outlet_test_window.cpp shows a known
# picture through it in a GTK window on a headless sway 1.7 run as an unprivileged user (sway
# refuses root), and grim's screenshot of the output must equal that picture pixel for pixel
# where the window's area lies; with the focus ring on and off again; hidden, the area shows
# GTK's own green; a click on the picture reaches GTK's area; a new window size places the
# outlet again; on a workspace nobody sees it commits nothing (the protocol log, which the window
# writes beside its lines, shows it). Every process is started here and stopped by its id.
#
# usage: wayland_outlet_test.sh OUTLET_TEST_WINDOW VIRTUAL_POINTER window|full-screen SCALE
set -euo pipefail

program="$1"
virtual_pointer="$2"
scenario="$3"
scale="$4"
TIMEOUT=20  # seconds for anything to happen; a healthy run takes a fraction of it

# shellcheck source=scenario_support.sh
. "$(dirname "$0")/scenario_support.sh" quorvel-outlet

# shellcheck source=headless_sway.sh
. "$(dirname "$0")/headless_sway.sh" "$program" "$virtual_pointer"
# The test window floats at the output's top left.
start_sway 640x480 "$scale" \
  'for_window [app_id="outlet-test-window"] floating enable, border none, move position 0 0'

# The window reads its commands from a pipe held open on descriptor 3.
mkfifo "$work/commands"
"${user[@]}" GDK_BACKEND=wayland GSK_RENDERER=cairo GTK_A11Y=none WAYLAND_DEBUG=1 outlet-test-window \
  "$work/out/expected.rgb" <"$work/commands" >"$work/window.log" 2>&1 &
pids+=($!)
exec 3>"$work/commands"
send() { echo "$1" >&3; }

# The area's last place, WxH+X+Y in device pixels of the output (the window is at its top left).
region() {
  local line
  line="$(grep '^placed ' "$work/window.log" | tail -n 1)" || return 1
  read -r _ x y w h <<<"$line"
  echo "${w}x${h}+${x}+${y}"
}
shows_expected() { shot "$(region)" && cmp -s "$work/shot.rgb" "$work/out/expected.rgb"; }
shows_green() {
  shot "$(region)" && convert -size "$(region | cut -d+ -f1)" xc:'#00ff00' -depth 8 rgb:"$work/green.rgb" &&
    cmp -s "$work/shot.rgb" "$work/green.rgb"
}
region_is() { [ "$(region)" = "$1" ]; }
size_is() { [ "$(region | cut -d+ -f1)" = "$1" ]; }
placed_more_than() { [ "$(grep -c '^placed ' "$work/window.log")" -gt "$1" ]; }
expect_picture() { wait_for "the picture $1 in $(region)" shows_expected; }

wait_for "the window" grep -q '^laid out' "$work/window.log"
send place
wait_for "the outlet's first place" grep -q '^placed ' "$work/window.log"
expect_picture "first shown"
case "$scenario" in
  window)
    [ "$(region)" = "$((270 * scale))x$((180 * scale))+$((30 * scale))+$((20 * scale))" ] ||
      fail "the area is at $(region), not 30,20 inside the 300x200 window"
    send "show 7"
    expect_picture "of seed 7"
    # Paused, only the last frame shown again shows the ring, and takes it away again.
    send pause
    wait_for "the pause" grep -q '^pause' "$work/window.log"
    send "ring on"
    expect_picture "with the focus ring"
    send "ring off"
    expect_picture "without the ring again"
    send play
    # The input region is empty: the click reaches GTK's area beneath.
    "${user[@]}" virtual-pointer click 100 100 "$((640 / scale))" "$((480 / scale))"
    wait_for "the click on GTK's area" grep -q '^clicked' "$work/window.log"
    send hide
    wait_for "the area hidden" grep -q '^hidden' "$work/window.log"
    wait_for "GTK's green where the outlet was" shows_green
    send place
    expect_picture "shown again"
    # On a workspace nobody sees, no frame callback comes back, and the ticks show nothing.
    commits() { grep -c 'damage_buffer(' "$work/window.log"; }
    committed_since() { [ "$(commits)" -gt "$1" ]; }
    "${user[@]}" swaymsg '[app_id="outlet-test-window"] move to workspace 2' >/dev/null
    sleep 0.5
    before="$(commits)"
    sleep 1
    after="$(commits)"
    [ "$after" -eq "$before" ] || fail "the hidden outlet committed $((after - before)) frames in 1 s"
    "${user[@]}" swaymsg '[app_id="outlet-test-window"] move to workspace 1, move position 0 0' >/dev/null
    wait_for "frames once seen again" committed_since "$after"
    expect_picture "seen again"
    # A new size places it again, at the new size.
    before="$(grep -c '^placed ' "$work/window.log")"
    # (Sway keeps a floating window's centre where it was: it is moved back to the top left.)
    "${user[@]}" swaymsg '[app_id="outlet-test-window"] resize set 280 190, move position 0 0' >/dev/null
    wait_for "a new place" placed_more_than "$before"
    wait_for "the area's new size" size_is "$((250 * scale))x$((170 * scale))"
    expect_picture "at the new size"
    ;;
  full-screen)
    send fullscreen
    wait_for "the area over the whole output" region_is 640x480+0+0
    expect_picture "over the whole output"
    send "show 9"
    expect_picture "of seed 9"
    ;;
  *) fail "no scenario named '$scenario'" ;;
esac
exec 3>&-
echo "PASS: $scenario at scale $scale"
