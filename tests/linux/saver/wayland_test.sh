#!/usr/bin/env bash
# Drives quorvel-saver's Wayland back end from outside, under real compositors run as an
# unprivileged user (sway refuses root): a headless sway 1.7 (grim reads its outputs, wtype and
# our virtual pointer give it input, swayidle runs the screen saver), KDE's KWin nested in it,
# and weston's headless back end, which lacks the layer shell. Every process is started here and
# stopped by its id.
#
# usage: wayland_test.sh QUORVEL_SAVER QUORVEL_RENDER VIRTUAL_POINTER SCENARIO
set -euo pipefail

saver="$1"
render="$2"
virtual_pointer="$3"
scenario="$4"
TIMEOUT=20  # seconds for anything to happen; a healthy run takes a fraction of it

# shellcheck source=../scenario_support.sh
. "$(dirname "$0")/../scenario_support.sh" quorvel-wayland

for tool in wtype swayidle foot weston; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/packages/linux.txt)"
done
# The user, their home and runtime folder, the programs in $work/bin, wait_for and a sway whose
# start_sway this test's own wraps.
# shellcheck source=../headless_sway.sh
. "$(dirname "$0")/../headless_sway.sh" "$saver" "$virtual_pointer"
display=wayland-1

# Starts a headless sway with one 640x480 output (HEADLESS-1) at scale $1 (default 1); sets
# $sway_pid. Foot windows and the saver's own window float at a known place.
sway_window_rules='for_window [app_id="foot"] floating enable, border none, resize set 200 120, move position 20 20
for_window [app_id="quorvel-saver"] floating enable, border none, move position 0 0'
start_saver_sway() {
  start_sway 640x480 "${1:-1}" "$sway_window_rules"
  sway_pid="${pids[-1]}"
}

# Starts the saver as the user with the given arguments; sets $pid, its log saver-N.log. SIGINT
# gets its default action back, which the shell takes away from a command it starts in the
# background. It runs under its full path, so that a test that looks for XScreenSaver's
# "quorvel-saver --root" among the user's processes at the same time does not find it.
start_saver() {
  "${user[@]}" env --default-signal=INT "$work/bin/quorvel-saver" "$@" >"$work/saver-${#pids[@]}.log" 2>&1 </dev/null &
  pid=$!
  pids+=("$pid")
}

# A normal window (foot, kept open with nothing running in it) at 20,20 on HEADLESS-1, 200x120.
start_window() {
  "${user[@]}" foot --hold true >"$work/foot.log" 2>&1 </dev/null &
  pids+=($!)
  wait_for "the foot window" sh -c "${user[*]} swaymsg -t get_tree | grep -q '\"app_id\": \"foot\"'"
  sleep 0.3
}

# Raw RGB of output $1 (or of the region WxH+X+Y $2 of it); its size and brightest channel.
shot() { "${user[@]}" grim -t ppm -o "$1" - >"$work/shot.ppm" && convert "$work/shot.ppm" ${2:+-crop "$2"} "$work/shot.rgb.ppm"; }
shot_hash() { shot "$@" && convert "$work/shot.rgb.ppm" rgb:- | md5sum | cut -d' ' -f1; }
shot_size() { shot "$1" && convert "$work/shot.rgb.ppm" -format '%wx%h' info:; }
lit() { shot "$@" && [ "$(convert "$work/shot.rgb.ppm" -format '%[fx:maxima.r+maxima.g+maxima.b>0]' info:)" = 1 ]; }
expect_animated() {
  wait_for "a picture on $1${2:+ $2}" lit "$@"
  local first
  first="$(shot_hash "$@")"
  sleep 0.35
  [ "$(shot_hash "$@")" != "$first" ] || fail "the picture on $1${2:+ $2} did not change in 0.35 s"
}
expect_still() {
  local first
  first="$(shot_hash "$@")"
  sleep 0.35
  [ "$(shot_hash "$@")" = "$first" ] || fail "$1 $2 changed: something was drawn over the window"
}
# Waits until region $2 of output $1 shows something other than the picture whose hash is $3
# (covered), or that picture again (uncovered).
covered() { [ "$(shot_hash "$1" "$2")" != "$3" ]; }
uncovered() { [ "$(shot_hash "$1" "$2")" = "$3" ]; }

# Expects process $1 to end with status $2 within $3 seconds (default $TIMEOUT).
expect_end() {
  local deadline=$(($(now_ms) + ${3:-$TIMEOUT} * 1000)) status=0
  while kill -0 "$1" 2>/dev/null; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "process $1 ($(ps -o args= -p "$1")) did not end in ${3:-$TIMEOUT} s"
    sleep 0.02
  done
  wait "$1" || status=$?
  [ "$status" -eq "$2" ] || fail "process $1 ended with status $status, not $2"
}
expect_one_line() {
  [ "$(wc -l <"$1")" -eq 1 ] || fail "$1 holds not one line"
  grep -q "$2" "$1" || fail "$1 does not say '$2'"
  cat "$1"
}

WINDOW_INSIDE=160x80+40+40  # a region inside the foot window

case "$scenario" in
  wallpaper)
    # Two outputs of different sizes, a wallpaper on each, behind a normal window.
    start_saver_sway
    "${user[@]}" swaymsg create_output >/dev/null
    "${user[@]}" swaymsg output HEADLESS-2 mode 800x600 >/dev/null
    start_window
    start_saver --root
    for output in HEADLESS-1 HEADLESS-2; do expect_animated "$output"; done
    [ "$(shot_size HEADLESS-1)" = 640x480 ] || fail "HEADLESS-1 is not 640x480"
    [ "$(shot_size HEADLESS-2)" = 800x600 ] || fail "HEADLESS-2 is not 800x600"
    # Around the window the wallpaper moves; the window stays as foot drew it.
    expect_animated HEADLESS-1 200x200+400+250
    expect_still HEADLESS-1 "$WINDOW_INSIDE"
    kill -0 "$pid" || fail "the wallpaper ended"
    ;;
  window)
    # Without --root or --overlay: a window of its own (an xdg-shell toplevel) at the picture's
    # size, ended with status 0 when the compositor closes it.
    start_saver_sway
    "${user[@]}" swaymsg output HEADLESS-1 mode 1024x768 >/dev/null
    start_saver
    saver_window() { "${user[@]}" swaymsg -t get_tree | grep -q '"app_id": "quorvel-saver"'; }
    wait_for "the saver's window" saver_window
    expect_animated HEADLESS-1 200x100+100+100
    size="$("${user[@]}" swaymsg -t get_tree | python3 -c '
import json, sys
def find(node):
    if node.get("app_id") == "quorvel-saver":
        return node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        found = find(child)
        if found:
            return found
rect = find(json.load(sys.stdin))["window_rect"]
print("%dx%d" % (rect["width"], rect["height"]))')"
    [ "$size" = 768x348 ] || fail "the window is $size, not the picture's 768x348"
    "${user[@]}" swaymsg '[app_id="quorvel-saver"] kill' >/dev/null
    expect_end "$pid" 0 5
    ;;
  hidden)
    # Under a full-screen window the wallpaper draws nothing (the protocol log shows no commit
    # of its surface for a second), and once the window is back to normal it animates again.
    start_saver_sway
    "${user[@]}" WAYLAND_DEBUG=1 env --default-signal=INT "$work/bin/quorvel-saver" --root \
      >"$work/protocol.txt" 2>&1 </dev/null &
    pid=$!
    pids+=("$pid")
    expect_animated HEADLESS-1
    commits() { grep -c 'wl_surface@[0-9]*\.commit()' "$work/protocol.txt"; }
    start_window
    "${user[@]}" swaymsg '[app_id="foot"] fullscreen enable' >/dev/null
    sleep 0.5
    before="$(commits)"
    sleep 1
    after="$(commits)"
    [ "$after" -eq "$before" ] || fail "the hidden wallpaper drew $((after - before)) frames in 1 s"
    "${user[@]}" swaymsg '[app_id="foot"] fullscreen disable' >/dev/null
    expect_animated HEADLESS-1 200x200+400+250
    [ "$(commits)" -gt "$after" ] || fail "the wallpaper did not draw again"
    kill -0 "$pid" || fail "the wallpaper ended"
    ;;
  later-output)
    start_saver_sway
    start_saver --root
    expect_animated HEADLESS-1
    "${user[@]}" swaymsg create_output >/dev/null
    "${user[@]}" swaymsg output HEADLESS-2 mode 320x200 >/dev/null
    expect_animated HEADLESS-2
    [ "$(shot_size HEADLESS-2)" = 320x200 ] || fail "HEADLESS-2 is not 320x200"
    expect_animated HEADLESS-1
    # A new size for an output: its picture follows.
    "${user[@]}" swaymsg output HEADLESS-2 mode 400x300 >/dev/null
    expect_animated HEADLESS-2
    [ "$(shot_size HEADLESS-2)" = 400x300 ] || fail "HEADLESS-2 is not 400x300"
    kill -0 "$pid" || fail "the wallpaper ended"
    ;;
  scale-2)
    # At scale 2 the wallpaper is drawn at the device size: the screen shows, pixel for pixel,
    # the renderer's frame of the same seed at 640x480 (whichever frame it was when grabbed).
    start_saver_sway 2
    start_saver --root --seed 2027
    wait_for "a picture" lit HEADLESS-1
    sleep 0.5
    shot HEADLESS-1
    [ "$(convert "$work/shot.rgb.ppm" -format '%wx%h' info:)" = 640x480 ] ||
      fail "the scale-2 output was not grabbed at its device size"
    screen="$(convert "$work/shot.rgb.ppm" rgb:- | md5sum | cut -d' ' -f1)"
    mkdir "$work/frames"
    "$render" --size 640x480 --seed 2027 --frames 150 --every-frame \
      --output "$work/frames/frame.png" >/dev/null
    match=""
    for frame in "$work"/frames/frame-*.png; do
      if [ "$(convert "$frame" rgb:- | md5sum | cut -d' ' -f1)" = "$screen" ]; then
        match="$frame"
        break
      fi
    done
    [ -n "$match" ] || fail "the screen equals none of the renderer's first 150 frames of seed 2027"
    echo "the screen at scale 2 equals the renderer's $(basename "$match")"
    # At 1.5 sway 1.7 gives the integer scale 2 and scales the picture down; it goes on.
    "${user[@]}" swaymsg output HEADLESS-1 scale 1.5 >/dev/null
    expect_animated HEADLESS-1
    kill -0 "$pid" || fail "the wallpaper ended at scale 1.5"
    ;;
  overlay-key | overlay-motion | overlay-button | overlay-scroll)
    # The overlay covers a normal window, and the user's first action ends it with status 0.
    start_saver_sway
    start_window
    window="$(shot_hash HEADLESS-1 "$WINDOW_INSIDE")"
    start_saver --overlay
    wait_for "the overlay over the window" covered HEADLESS-1 "$WINDOW_INSIDE" "$window"
    expect_animated HEADLESS-1
    case "$scenario" in
      overlay-key) "${user[@]}" wtype -s 300 a ;;
      *)
        # The pointer appears under the overlay first (an enter, and no end), then acts.
        "${user[@]}" virtual-pointer "${scenario#overlay-}" 1500 &
        pids+=($!)
        sleep 1
        kill -0 "$pid" 2>/dev/null || fail "the overlay ended when a pointer appeared under it"
        ;;
    esac
    expect_end "$pid" 0 5
    wait_for "the window uncovered" uncovered HEADLESS-1 "$WINDOW_INSIDE" "$window"
    ;;
  second-overlay)
    # One overlay a session: a second one ends at once, the first goes on and dies by SIGTERM.
    start_saver_sway
    start_saver --overlay
    first="$pid"
    expect_animated HEADLESS-1
    start_saver --overlay
    expect_end "$pid" 0 2
    kill -0 "$first" || fail "the first overlay ended"
    kill -TERM "$first"
    expect_end "$first" 143 2
    # And once it is gone, an overlay can start again; SIGINT ends it by the signal too.
    start_saver --overlay
    expect_animated HEADLESS-1
    kill -INT "$pid"
    expect_end "$pid" 130 2
    ;;
  swayidle)
    # docs/quorvel-saver.md's line: swayidle -w runs the overlay after two idle seconds, a key ends it, and
    # after the next two idle seconds it runs again.
    start_saver_sway
    "${user[@]}" swayidle -w timeout 2 'quorvel-saver --overlay' >"$work/swayidle.log" 2>&1 </dev/null &
    pids+=($!)
    idle_pid=$!
    # The overlay swayidle started: its child, or the child of the shell it ran the command in.
    overlay_pid() {
      local child
      child="$(pgrep -P "$idle_pid" -n)" || return 1
      [ "$(ps -o comm= -p "$child")" = quorvel-saver ] || child="$(pgrep -P "$child" -n)" || return 1
      [ "$(ps -o comm= -p "$child")" = quorvel-saver ] && echo "$child"
    }
    started=$(now_ms)
    wait_for "swayidle to start the overlay" overlay_pid
    first="$(overlay_pid)"
    pids+=("$first")
    [ $(($(now_ms) - started)) -ge 1800 ] || fail "the overlay started before two idle seconds"
    expect_animated HEADLESS-1
    "${user[@]}" wtype -s 300 a
    wait_for "the overlay to end on a key" sh -c "! kill -0 $first"
    ended=$(now_ms)
    wait_for "swayidle to start the overlay again" overlay_pid
    pids+=("$(overlay_pid)")
    [ $(($(now_ms) - ended)) -ge 1500 ] || fail "the overlay came back before the next idle period"
    expect_animated HEADLESS-1
    ;;
  compositor-gone)
    start_saver_sway
    start_saver --root
    expect_animated HEADLESS-1
    kill -TERM "$sway_pid"
    expect_end "$pid" 1
    expect_one_line "$work/saver-$((${#pids[@]} - 1)).log" "lost the connection to the Wayland compositor"
    ;;
  weston)
    # weston offers no layer shell: one line that says what to use instead, status 69.
    "${user[@]}" weston --backend=headless-backend.so --socket="$display" --idle-time=0 \
      >"$work/weston.log" 2>&1 </dev/null &
    pids+=($!)
    wait_for "weston's socket" test -S "$work/runtime/$display"
    for option in --root --overlay; do
      start_saver "$option"
      log="$work/saver-$((${#pids[@]} - 1)).log"
      expect_end "$pid" 69
      expect_one_line "$log" "no layer shell.*quorvel --fullscreen"
    done
    ;;
  kwin)
    # KDE's KWin, nested in the headless sway so that grim can read what it shows, at scale 1.5:
    # KWin gives a fractional scale, so the buffer has the surface's size times 1.5 and a
    # viewport brings it back to the surface's size. The installed kwin_wayland carries a file
    # capability that a container may refuse to run; a plain copy of it runs.
    command -v kwin_wayland >/dev/null || fail "kwin_wayland is not installed (kwin-wayland)"
    install -m 0755 "$(command -v kwin_wayland)" "$work/bin/kwin_wayland"
    start_saver_sway
    "${user[@]}" swaymsg output HEADLESS-1 mode 1280x800 >/dev/null
    "${user[@]}" dbus-run-session -- kwin_wayland --wayland-display "$display" --socket kwin-0 \
      --width 800 --height 600 --scale 1.5 --no-lockscreen --no-global-shortcuts \
      >"$work/kwin.log" 2>&1 </dev/null &
    pids+=($!)
    wait_for "KWin's socket" test -S "$work/runtime/kwin-0"
    "${user[@]}" WAYLAND_DISPLAY=kwin-0 WAYLAND_DEBUG=1 env --default-signal=INT \
      "$work/bin/quorvel-saver" --root >"$work/protocol.txt" 2>&1 </dev/null &
    pid=$!
    pids+=("$pid")
    wait_for "a fractional scale of 1.5" grep -q 'preferred_scale(180)' "$work/protocol.txt"
    # The last size KWin gave the surface, and the buffer drawn for it after that.
    drawn_for_size() {
      local size width height
      size="$(grep -o 'zwlr_layer_surface_v1@[0-9]*\.configure([0-9]*, [0-9]*, [0-9]*)' \
        "$work/protocol.txt" | tail -n 1 | sed 's/.*(\(.*\))/\1/')"
      width="$(cut -d, -f2 <<<"$size" | tr -d ' ')" height="$(cut -d, -f3 <<<"$size" | tr -d ' ')"
      [ -n "$width" ] || return 1
      device="$(((width * 180 + 60) / 120)), $(((height * 180 + 60) / 120))"
      grep -q "create_buffer(new id wl_buffer@[0-9]*, 0, $device," "$work/protocol.txt" &&
        grep -q "set_destination($width, $height)" "$work/protocol.txt"
    }
    wait_for "a buffer at 1.5 times the surface's size" drawn_for_size
    expect_animated HEADLESS-1 200x200+540+300
    kill -TERM "$pid"
    expect_end "$pid" 143 2
    ;;
  overlay-on-x11)
    # Without Wayland the overlay is refused with one line, before any display is opened.
    for environment in "WAYLAND_DISPLAY=" "WAYLAND_DISPLAY=wayland-0 XSCREENSAVER_WINDOW=0x200001"; do
      status=0
      # shellcheck disable=SC2086 # one or two assignments
      env DISPLAY=:nothing $environment "$saver" --overlay \
        >"$work/refusal.txt" 2>&1 </dev/null || status=$?
      [ "$status" -eq 69 ] || fail "--overlay with $environment ended with $status, not 69"
      expect_one_line "$work/refusal.txt" "^quorvel-saver: --overlay needs a Wayland compositor"
    done
    ;;
  *) fail "no scenario named '$scenario'" ;;
esac
echo "PASS: $scenario"
