#!/usr/bin/env bash
# The GTK program on Wayland, from outside: `quorvel` on a headless sway 1.7 run as an
# unprivileged user, made full screen with F11, shows pixel for pixel one of the renderer's
# frames of the seed it took from the clock (the second it started); then it goes on animating.
# The output has the picture's own size, 768x348, so that the canvas keeps its size from the
# window's first frame on, as the renderer's does. (Started with --fullscreen, the program's first
# frame is drawn before sway has made the window full screen, into the 1x1 area GTK lays out
# first, so its first disc is not the renderer's.) Every process is started here and stopped by
# its id.
#
# usage: wayland_window_test.sh QUORVEL QUORVEL_RENDER full-screen-frame outlet|gtk
#        (outlet: the frames go past GTK, into the picture outlet's subsurface, as the protocol
#        log shows; gtk: QUORVEL_PICTURE_OUTLET=gtk, GTK draws them)
set -euo pipefail

quorvel="$1"
render="$2"
scenario="$3"
way="$4"
SIZE=768x348
TIMEOUT=20  # seconds for anything to happen; a healthy run takes a fraction of it
FRAMES=150  # the renderer's frames searched: the first 15 seconds

# shellcheck source=scenario_support.sh
. "$(dirname "$0")/scenario_support.sh" quorvel-wayland-window
# shellcheck source=headless_sway.sh
. "$(dirname "$0")/headless_sway.sh" "$quorvel"
start_sway "$SIZE" 1 ''

shot_hash() { shot "" && md5sum <"$work/shot.rgb" | cut -d' ' -f1; }
lit() { shot "" && [ "$(convert -size $SIZE -depth 8 rgb:"$work/shot.rgb" -format '%[fx:maxima>0]' info:)" = 1 ]; }

case "$scenario" in
  full-screen-frame)
    command -v wtype >/dev/null || fail "wtype is not installed (scripts/packages/linux.txt)"
    first_second="$(date +%s)"
    choice=auto
    [ "$way" = gtk ] && choice=gtk
    "${user[@]}" G_MESSAGES_DEBUG=all WAYLAND_DEBUG=1 QUORVEL_PICTURE_OUTLET="$choice" quorvel \
      >"$work/quorvel.log" 2>&1 </dev/null &
    pid=$!
    pids+=("$pid")
    wait_for "the first frame" grep -q "first frame presented" "$work/quorvel.log"
    last_second="$(date +%s)"
    full_screen() { "${user[@]}" swaymsg -t get_tree | grep -q '"fullscreen_mode": 1'; }
    "${user[@]}" wtype -s 700 -k F11
    wait_for "full screen" full_screen
    wait_for "a picture" lit
    sleep 0.5
    screen="$(shot_hash)"
    # The screen at the output's device size: the renderer's frames of each second the program
    # may have started in, until one equals it.
    match=""
    for seed in $(seq "$first_second" "$last_second"); do
      mkdir -p "$work/frames-$seed"
      "$render" --size "$SIZE" --seed "$seed" --frames "$FRAMES" --every-frame \
        --output "$work/frames-$seed/frame.png" >/dev/null
      for frame in "$work/frames-$seed"/frame-*.png; do
        if [ "$(convert "$frame" -depth 8 rgb:- | md5sum | cut -d' ' -f1)" = "$screen" ]; then
          match="$frame"
          break 2
        fi
      done
    done
    [ -n "$match" ] ||
      fail "the screen equals none of the first $FRAMES frames of seeds $first_second to $last_second"
    echo "the full-screen program shows the renderer's $(basename "$match") of seed $seed"
    subsurfaces="$(grep -c 'wl_subcompositor@[0-9]*\.get_subsurface' "$work/quorvel.log" || true)"
    case "$way" in
      outlet) [ "$subsurfaces" -ge 1 ] || fail "no subsurface was made: GTK drew the picture" ;;
      gtk) [ "$subsurfaces" -eq 0 ] || fail "a subsurface was made, though GTK was asked to draw" ;;
      *) fail "no way named '$way'" ;;
    esac
    sleep 0.3
    [ "$(shot_hash)" != "$screen" ] || fail "the picture did not change in 0.3 s"
    # On a workspace nobody sees, the animation pauses (the debug lines count every fifth frame),
    # and once the window is seen again it goes on.
    frames() { grep -o '[0-9]* frames drawn' "$work/quorvel.log" | tail -n 1 | cut -d' ' -f1; }
    frames_beyond() { [ "$(frames)" -gt "$1" ]; }
    "${user[@]}" swaymsg "[pid=$pid] move to workspace 2" >/dev/null
    sleep 0.5
    before="$(frames)"
    sleep 1.5
    [ "$(frames)" -eq "$before" ] || fail "frames ran on a workspace nobody sees ($before, then $(frames))"
    "${user[@]}" swaymsg "[pid=$pid] move to workspace 1" >/dev/null
    wait_for "frames once seen again" frames_beyond "$before"
    kill -0 "$pid" || fail "the program ended"
    ;;
  *) fail "no scenario named '$scenario'" ;;
esac
echo "PASS: $scenario ($way)"
