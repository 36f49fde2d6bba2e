#!/usr/bin/env bash
# Drives the real quorvel program from outside under Xvfb, as a user would: X tools find its
# windows, read their names and hints, take screenshots, press keys and click.
#
# usage: window_test.sh QUORVEL SCENARIO   (run inside xvfb-run-test; scenarios below)
set -euo pipefail

quorvel="$1"
scenario="$2"
TIMEOUT=20  # seconds for anything to happen; a healthy run takes a fraction of it
PICTURE_W=768
PICTURE_H=348

# shellcheck source=scenario_support.sh
. "$(dirname "$0")/scenario_support.sh" quorvel-window
note() { echo "$*"; }

# Starts quorvel with extra environment assignments (env's syntax); sets $pid. Its output goes
# to $work/<n>.log, listed in logs[pid]. It runs in $quorvel_locale, set as a session sets it
# (LANG alone), whatever the test's own environment holds.
declare -A logs
quorvel_args=()  # the command line of the next start
quorvel_locale=zh_CN.UTF-8  # the language whose texts the scenarios read, unless one says
start_quorvel() {
  local log="$work/${#pids[@]}.log"
  env -u LC_ALL -u LC_MESSAGES -u LANGUAGE "$@" LANG="$quorvel_locale" G_MESSAGES_DEBUG=Quorvel \
    "$quorvel" "${quorvel_args[@]}" >"$log" 2>&1 </dev/null &
  pid=$!
  pids+=("$pid")
  logs[$pid]="$log"
}

# Polls COMMAND... until it prints something non-empty; prints that. Fails after TIMEOUT.
poll_output() {
  local what="$1"
  shift
  local deadline=$(($(now_ms) + TIMEOUT * 1000)) out
  while :; do
    out="$("$@" 2>/dev/null || true)"
    [ -n "$out" ] && { echo "$out"; return 0; }
    [ "$(now_ms)" -lt "$deadline" ] || fail "timed out waiting for $what"
    sleep 0.05
  done
}

# The visible window of process $1 whose name is exactly $2.
find_window() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$2" ]; then
      echo "$id"
      return 0
    fi
  done
}
wait_window() { poll_output "window '$2'" find_window "$1" "$2"; }
wait_no_window() {
  local deadline=$(($(now_ms) + TIMEOUT * 1000))
  while [ -n "$(find_window "$1" "$2")" ]; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "window '$2' did not close"
    sleep 0.05
  done
}

# Waits for process $1 to end; fails unless its status is 0 and its log shows no error.
wait_exit_0() {
  wait_end_with_0 "$1" "process $1"
  grep -E "CRITICAL|ERROR|Segmentation" "${logs[$1]}" && fail "process $1 reported errors"
  return 0
}

# Without a window manager nobody gives a window the keyboard focus: give it, then type.
press() {
  timeout 10 xdotool windowfocus --sync "$1" || fail "cannot focus window $1"
  xdotool key "$2"
}

geometry() { xdotool getwindowgeometry --shell "$1"; }

# What the catalogs beside the program say for identifier $1 (English source $2) in
# $quorvel_locale, read by gettext's own tool.
catalogs="$(dirname "$quorvel")/../share/locale"
say() {
  env -u LANGUAGE LC_ALL="$quorvel_locale" TEXTDOMAINDIR="$catalogs" gettext -d quorvel -c "$1" "$2"
}
# The key that chooses menu text $1: the letter after its "&", in lower case.
mnemonic_key() { sed 's/&&//g; s/^[^&]*&\(.\).*/\1/' <<<"$1" | tr '[:upper:]' '[:lower:]'; }

# Opens the header bar's menu of window $1 of process $2 with F10, the way the keyboard does.
open_header_menu() {
  press "$1" F10
  poll_output "the header menu" bash -c \
    "[ \$(xdotool search --onlyvisible --pid $2 | wc -l) -ge 2 ] && echo open" >/dev/null
}

# A screenshot of the picture area: the bottom 768x348 of the window, inside its frame.
capture_picture() {
  # shellcheck disable=SC2034 # SCREEN and WINDOW are set by the eval, and kept local.
  local X Y WIDTH HEIGHT SCREEN WINDOW border
  eval "$(geometry "$1")"
  border=$(((WIDTH - PICTURE_W) / 2))
  import -silent -window root \
    -crop "${PICTURE_W}x${PICTURE_H}+$((X + border))+$((Y + HEIGHT - border - PICTURE_H))" \
    +repage "$2"
}

# Fails unless the picture of window $1 changes within TIMEOUT, and then shows colour.
expect_animation() {
  local deadline=$(($(now_ms) + TIMEOUT * 1000))
  capture_picture "$1" "$work/a.png"
  while :; do
    capture_picture "$1" "$work/b.png"
    local same=0
    compare -metric AE "$work/a.png" "$work/b.png" null: 2>/dev/null || same=$?
    [ "$same" -le 1 ] || fail "cannot compare screenshots"
    [ "$same" -eq 0 ] || break
    [ "$(now_ms)" -lt "$deadline" ] || fail "the picture did not change"
    sleep 0.1
  done
  # Discs are coloured: soon the picture is no longer black.
  local brightest
  while :; do
    brightest="$(convert "$work/b.png" -format '%[fx:maxima]' info:)"
    [ "$brightest" = 0 ] || break
    [ "$(now_ms)" -lt "$deadline" ] || fail "the picture stays black"
    sleep 0.1
    capture_picture "$1" "$work/b.png"
  done
  note "picture changes between frames; brightest channel $brightest"
}

# Starts quorvel and waits for its main window: sets $pid and $win.
main_window() {
  start_quorvel "$@"
  win="$(wait_window "$pid" Quorvel)"
}

close_with_escape() {
  press "$1" Escape
  wait_exit_0 "$2"
}
# From full screen: the first Esc leaves it, the second closes the window.
close_with_escape_twice() {
  press "$1" Escape
  wait_window_size "$1" "$windowed"
  close_with_escape "$1" "$2"
}

# Resident memory of process $1 in KiB: "VmRSS ANON", from /proc/PID/status.
resident_kib() {
  awk '/^VmRSS:/ { total = $2 } /^RssAnon:/ { anon = $2 } END { print total, anon }' \
    "/proc/$1/status"
}

screen_size() { xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
window_size() { eval "$(geometry "$1")"; echo "${WIDTH}x${HEIGHT}"; }
wait_window_size() {
  local deadline=$(($(now_ms) + TIMEOUT * 1000))
  until [ "$(window_size "$1")" = "$2" ]; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "window $1 is $(window_size "$1"), not $2"
    sleep 0.05
  done
}
wait_out_of_full_screen() {
  local deadline=$(($(now_ms) + TIMEOUT * 1000))
  until [ "$(window_size "$1")" != "$(screen_size)" ]; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "F11 did not leave full screen"
    sleep 0.05
  done
}
# The whole screen shows a live picture: it changes, and its four corners, far outside the
# 768x348 window, light up as discs land there.
expect_full_screen_animation() {
  local corner deadline value first
  local screen w h
  screen="$(screen_size)"
  w="${screen%x*}"
  h="${screen#*x}"
  local corners=("+0+0" "+$((w - w / 4))+0" "+0+$((h - h / 4))" "+$((w - w / 4))+$((h - h / 4))")
  deadline=$(($(now_ms) + TIMEOUT * 1000))
  while [ ${#corners[@]} -gt 0 ]; do
    import -silent -window root "$work/screen.miff"
    local dark=()
    for corner in "${corners[@]}"; do
      value="$(convert "$work/screen.miff" -crop "$((w / 4))x$((h / 4))$corner" +repage \
        -format '%[max]' info:)"
      [ "${value%.*}" -gt 0 ] || dark+=("$corner")
    done
    corners=("${dark[@]}")
    [ ${#corners[@]} -eq 0 ] && break
    [ "$(now_ms)" -lt "$deadline" ] || fail "the screen's corners ${corners[*]} stay black"
    sleep 0.2
  done
  first="$(import -silent -window root -depth 8 rgb:- | md5sum)"
  sleep 0.3
  [ "$(import -silent -window root -depth 8 rgb:- | md5sum)" != "$first" ] ||
    fail "the full-screen picture did not change"
  note "the full-screen picture changes and reaches every corner of the $screen screen"
}

case "$scenario" in
  full-screen-keys)
    # Under a window manager (with-window-manager): F11 fills the screen, Esc leaves full screen
    # for exactly the window of before, a second Esc closes it.
    main_window
    before="$(window_size "$win")"
    press "$win" F11
    wait_window_size "$win" "$(screen_size)"
    expect_full_screen_animation
    press "$win" Escape
    wait_window_size "$win" "$before"
    kill -0 "$pid" || fail "the first Esc closed the window"
    expect_animation "$win"
    close_with_escape "$win" "$pid"
    ;;
  full-screen-option)
    quorvel_args=(--fullscreen)
    main_window
    wait_window_size "$win" "$(screen_size)"
    expect_full_screen_animation
    press "$win" F11
    wait_out_of_full_screen "$win"
    expect_animation "$win"
    close_with_escape "$win" "$pid"
    ;;
  full-screen-without-window-manager)
    # No window manager (a kiosk started with xinit): nobody answers a request for full screen,
    # so the window covers the monitor itself; F11 gives back the fixed window with its size
    # hints, and any number of quick presses ends in the state their count says.
    quorvel_args=(--fullscreen)
    main_window
    wait_window_size "$win" "$(screen_size)"
    eval "$(geometry "$win")"
    [ "$X,$Y" = 0,0 ] || fail "the full-screen window is at $X,$Y"
    expect_full_screen_animation
    press "$win" F11
    wait_out_of_full_screen "$win"
    windowed="$(window_size "$win")"
    hints="$(xprop -id "$win" WM_NORMAL_HINTS)"
    grep -q "minimum size: ${windowed/x/ by }" <<<"$hints" &&
      grep -q "maximum size: ${windowed/x/ by }" <<<"$hints" ||
      fail "the $windowed window's size hints do not fix its size: $hints"
    expect_animation "$win"
    for presses in 50 51; do
      xdotool key --delay 5 --repeat "$presses" F11
      expected="$windowed"
      [ $((presses % 2)) -eq 0 ] || expected="$(screen_size)"
      wait_window_size "$win" "$expected"
      sleep 0.5
      [ "$(window_size "$win")" = "$expected" ] || fail "$presses presses of F11 gave $(window_size "$win")"
      note "$presses presses of F11: $expected"
    done
    close_with_escape_twice "$win" "$pid"
    ;;
  full-screen-follows-the-monitor)
    # No window manager, and a monitor that changes size under the full-screen window (xrandr):
    # the window follows it, larger and smaller, as a window manager's full screen does. Xvfb's
    # screen cannot be resized, so a nested X server (Xephyr, in this test's Xvfb) stands in.
    Xephyr -displayfd 5 -resizeable -screen 1024x768 -nolisten tcp -noreset \
      5>"$work/xephyr.display" >"$work/xephyr.log" 2>&1 &
    pids+=($!)
    deadline=$(($(now_ms) + TIMEOUT * 1000))
    until [ -s "$work/xephyr.display" ]; do
      [ "$(now_ms)" -lt "$deadline" ] || fail "Xephyr did not start"
      sleep 0.05
    done
    DISPLAY=":$(head -n 1 "$work/xephyr.display")"
    export DISPLAY
    quorvel_args=(--fullscreen)
    main_window
    wait_window_size "$win" 1024x768
    for size in 1280x1024 800x600 1600x1200; do
      xrandr -s "$size" 2>/dev/null
      [ "$(screen_size)" = "$size" ] || fail "xrandr left the screen at $(screen_size), not $size"
      wait_window_size "$win" "$size"
      eval "$(geometry "$win")"
      [ "$X,$Y" = 0,0 ] || fail "the full-screen window is at $X,$Y on the $size monitor"
      note "monitor $size: window $(window_size "$win")"
    done
    expect_full_screen_animation
    press "$win" F11
    wait_out_of_full_screen "$win"
    windowed="$(window_size "$win")"
    xrandr -s 1280x1024 2>/dev/null
    sleep 0.5
    [ "$(window_size "$win")" = "$windowed" ] ||
      fail "out of full screen, the $windowed window became $(window_size "$win")"
    close_with_escape "$win" "$pid"
    ;;
  display-stopped)
    # The X server stops answering: SIGTERM still ends the program at once, by the signal.
    main_window
    expect_animation "$win"
    kill -STOP "$XVFB_PID"
    sleep 0.5
    started=$(now_ms)
    kill -TERM "$pid"
    (sleep 5 && kill -KILL "$pid" 2>/dev/null) &
    watchdog=$!
    status=0
    wait "$pid" || status=$?
    elapsed=$(($(now_ms) - started))
    kill "$watchdog" 2>/dev/null || true
    kill -CONT "$XVFB_PID"
    [ "$status" -eq $((128 + 15)) ] || fail "status $status after SIGTERM"
    [ "$elapsed" -lt 500 ] || fail "ended only $elapsed ms after SIGTERM"
    note "died by SIGTERM $elapsed ms after it was sent, its server stopped"
    ;;
  display-killed)
    # The X server goes away: one line that says so, and status 1.
    main_window
    expect_animation "$win"
    kill -KILL "$XVFB_PID"
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 1 ] || fail "status $status after the server died"
    [ "$(tail -n 1 "${logs[$pid]}")" = "quorvel: lost the connection to the X server" ] ||
      fail "its last line: $(tail -n 1 "${logs[$pid]}")"
    note "server killed: 'quorvel: lost the connection to the X server', status 1"
    ;;
  title-and-size)
    started=$(now_ms)
    main_window
    note "window mapped $(($(now_ms) - started)) ms after start"
    [ "$(xprop -id "$win" _NET_WM_NAME)" = '_NET_WM_NAME(UTF8_STRING) = "Quorvel"' ] ||
      fail "title is $(xprop -id "$win" _NET_WM_NAME)"
    eval "$(geometry "$win")"
    [ "$WIDTH" -ge "$PICTURE_W" ] && [ "$HEIGHT" -ge "$PICTURE_H" ] ||
      fail "window ${WIDTH}x${HEIGHT} is smaller than the picture"
    hints="$(xprop -id "$win" WM_NORMAL_HINTS)"
    grep -q "minimum size: ${WIDTH} by ${HEIGHT}" <<<"$hints" &&
      grep -q "maximum size: ${WIDTH} by ${HEIGHT}" <<<"$hints" ||
      fail "the window is resizable: $hints"
    # The window carries the program's icon for taskbars and window lists.
    icons="$(xprop -id "$win" _NET_WM_ICON)"
    grep -q "Icon (16 x 16)" <<<"$icons" || fail "the window has no icon"
    note "window icons: $(grep -o 'Icon ([0-9]* x [0-9]*)' <<<"$icons" | tr '\n' ' ')"
    # The picture fills the window inside its frame: 768x348 of it below the header bar.
    border=$(((WIDTH - PICTURE_W) / 2))
    [ "$border" -ge 0 ] && [ "$border" -le 30 ] || fail "unexpected frame of $border px"
    close_with_escape "$win" "$pid"
    ;;

  long-run)
    # Left running for QUORVEL_SOAK_SECONDS (30 by default): every 10 s the picture must still be
    # changing and the window answering, and its memory must settle after the first minute.
    seconds="${QUORVEL_SOAK_SECONDS:-30}"
    main_window
    started=$(now_ms)
    expect_animation "$win" >/dev/null
    read -r first_total first_anon <<<"$(resident_kib "$pid")"
    settled_anon="" max_anon=$first_anon max_total=$first_total checks=0
    while [ $(($(now_ms) - started)) -lt $((seconds * 1000)) ]; do
      sleep 10
      kill -0 "$pid" 2>/dev/null || fail "quorvel ended during the run"
      [ "$(xdotool getwindowname "$win")" = Quorvel ] || fail "the window no longer answers"
      expect_animation "$win" >/dev/null
      read -r total anon <<<"$(resident_kib "$pid")"
      [ "$anon" -gt "$max_anon" ] && max_anon=$anon
      [ "$total" -gt "$max_total" ] && max_total=$total
      if [ -z "$settled_anon" ] && [ $(($(now_ms) - started)) -ge 60000 ]; then
        settled_anon=$anon
      fi
      checks=$((checks + 1))
      note "$(($(now_ms) - started)) ms: resident $total KiB, anonymous $anon KiB"
    done
    note "ran $(($(now_ms) - started)) ms, $checks checks of the picture; anonymous memory" \
      "$first_anon KiB at the first frame, ${settled_anon:-(not reached)} KiB after a minute," \
      "$anon KiB at the end, $max_anon KiB at most; resident $first_total to $total KiB"
    # GTK fills its caches in the first minute; after that the memory in use must not grow.
    if [ -n "$settled_anon" ] && [ $((anon - settled_anon)) -gt 1024 ]; then
      fail "anonymous memory grew from $settled_anon KiB to $anon KiB"
    fi
    close_with_escape "$win" "$pid"
    ;;

  pixels-change)
    main_window
    expect_animation "$win"
    close_with_escape "$win" "$pid"
    ;;

  escape-closes)
    main_window
    close_with_escape "$win" "$pid"
    ;;

  enter-closes)
    main_window
    press "$win" Return
    wait_exit_0 "$pid"
    ;;

  close-button-closes)
    main_window
    eval "$(geometry "$win")"
    border=$(((WIDTH - PICTURE_W) / 2))
    header=$((HEIGHT - 2 * border - PICTURE_H))
    # The close button is the rightmost thing in the header bar.
    xdotool mousemove --sync $((X + WIDTH - border - header / 2)) $((Y + border + header / 2))
    xdotool click 1
    wait_exit_0 "$pid"
    ;;

  about-from-context-menu)
    main_window
    eval "$(geometry "$win")"
    click_x=$((X + WIDTH / 3))
    click_y=$((Y + HEIGHT / 2))
    xdotool mousemove --sync "$click_x" "$click_y" click 3
    # The menu opens at the pointer; its About item is the second, under "全屏(F)": its
    # mnemonic chooses it.
    poll_output "the context menu" bash -c \
      "[ \$(xdotool search --onlyvisible --pid $pid | wc -l) -ge 2 ] && echo open" >/dev/null
    sleep 0.3
    xdotool key a
    about="$(wait_window "$pid" "关于 Quorvel")"
    grep -q _NET_WM_STATE_MODAL <<<"$(xprop -id "$about" _NET_WM_STATE)" ||
      fail "About is not modal"
    grep -qi "$(printf '0x%x' "$win")" <<<"$(xprop -id "$about" WM_TRANSIENT_FOR)" ||
      fail "About does not belong to the main window"
    # The animation goes on behind the box.
    expect_animation "$win"
    press "$about" Escape
    wait_no_window "$pid" "关于 Quorvel"
    close_with_escape "$win" "$pid"
    ;;

  about-from-header-menu)
    main_window
    # F10 opens the header bar's menu button; "a" is the item's mnemonic.
    press "$win" F10
    poll_output "the header menu" bash -c \
      "[ \$(xdotool search --onlyvisible --pid $pid | wc -l) -ge 2 ] && echo open" >/dev/null
    xdotool key a
    about="$(wait_window "$pid" "关于 Quorvel")"
    # Enter presses the default button "确定".
    press "$about" Return
    wait_no_window "$pid" "关于 Quorvel"
    # Opened again, its close button closes it.
    press "$win" F10
    poll_output "the header menu" bash -c \
      "[ \$(xdotool search --onlyvisible --pid $pid | wc -l) -ge 2 ] && echo open" >/dev/null
    xdotool key a
    about="$(wait_window "$pid" "关于 Quorvel")"
    eval "$(geometry "$about")"
    xdotool mousemove --sync $((X + WIDTH - 28)) $((Y + 26)) click 1
    wait_no_window "$pid" "关于 Quorvel"
    close_with_escape "$win" "$pid"
    ;;

  languages)
    # Started in the user's language: German from its catalog, chosen with the About item's
    # German mnemonic; English where the language has no catalog (QUORVEL_TEST_NO_CATALOG_LOCALE,
    # chosen by tests/no_catalog_language.cmake, and shown here to have none beside the program).
    absent="${QUORVEL_TEST_NO_CATALOG_LOCALE:?the locale of a language without a catalog}"
    absent_language="${absent%%[_.@]*}"
    ! compgen -G "$catalogs/$absent_language/LC_MESSAGES/*" >/dev/null &&
      ! compgen -G "$catalogs/${absent_language}_*/LC_MESSAGES/*" >/dev/null ||
      fail "$absent has a catalog in $catalogs"
    for quorvel_locale in de_DE.UTF-8 "$absent"; do
      about_item="$(say menu.about "&About Quorvel...")"
      title="$(say about.title "About Quorvel")"
      paused="Quorvel - $(say state.paused Paused)"
      case "$quorvel_locale" in
        de_*) [ "$title" != "About Quorvel" ] || fail "no German catalog in $catalogs" ;;
        *) [ "$about_item:$title" = "&About Quorvel...:About Quorvel" ] ||
          fail "$quorvel_locale should have no catalog, yet says '$about_item', '$title'" ;;
      esac
      key="$(mnemonic_key "$about_item")"
      main_window
      press "$win" space
      wait_window "$pid" "$paused" >/dev/null
      press "$win" space
      wait_window "$pid" Quorvel >/dev/null
      open_header_menu "$win" "$pid"
      xdotool key "$key"
      about="$(wait_window "$pid" "$title")"
      press "$about" Escape
      wait_no_window "$pid" "$title"
      note "$quorvel_locale: '$about_item' chosen with '$key' opens '$title'; paused: '$paused'"
      close_with_escape "$win" "$pid"
    done
    ;;

  corrupt-catalog)
    # A damaged German catalog beside a copy of the program: header offsets outside the file, the
    # file cut in half, a translation that is not UTF-8. Each is passed over with one line on
    # standard error, and the program runs in English (the About item's English mnemonic opens
    # the English About box).
    good="$catalogs/de/LC_MESSAGES/quorvel.mo"
    german_title="$(quorvel_locale=de_DE.UTF-8 say about.title "About Quorvel")"
    mkdir -p "$work/copy/bin" "$work/copy/share/locale/de/LC_MESSAGES"
    cp "$quorvel" "$work/copy/bin/quorvel"
    real_quorvel="$quorvel"
    quorvel="$work/copy/bin/quorvel"
    quorvel_locale=de_DE.UTF-8
    for damage in offsets half utf8; do
      python3 - "$good" "$work/copy/share/locale/de/LC_MESSAGES/quorvel.mo" "$damage" \
        "$german_title" <<'PY'
import struct, sys
good, out, damage, title = sys.argv[1:]
data = bytearray(open(good, 'rb').read())
if damage == 'offsets':
    data[12:16] = struct.pack('<I', 0x7FFFFFF0)
elif damage == 'half':
    data = data[:len(data) // 2]
else:
    at = data.rindex(title.encode())
    data[at] = 0xFF
open(out, 'wb').write(data)
PY
      main_window
      open_header_menu "$win" "$pid"
      xdotool key a
      about="$(wait_window "$pid" "About Quorvel")"
      press "$about" Escape
      wait_no_window "$pid" "About Quorvel"
      close_with_escape "$win" "$pid"
      said="$(grep -c "^quorvel: passing over the catalog .*/de/LC_MESSAGES/quorvel.mo: " \
        "${logs[$pid]}" || true)"
      [ "$said" = 1 ] || fail "$damage: expected one line about the catalog: $(cat "${logs[$pid]}")"
      ! grep -q CRITICAL "${logs[$pid]}" || fail "$damage: $(cat "${logs[$pid]}")"
      note "$damage: $(grep "passing over" "${logs[$pid]}")"
    done
    quorvel="$real_quorvel"
    ;;

  two-instances)
    start_quorvel
    first=$pid
    start_quorvel
    second=$pid
    win1="$(wait_window "$first" Quorvel)"
    win2="$(wait_window "$second" Quorvel)"
    [ "$win1" != "$win2" ] || fail "one window for two starts"
    close_with_escape "$win2" "$second"
    kill -0 "$first" 2>/dev/null || fail "closing one instance ended the other"
    close_with_escape "$win1" "$first"
    ;;

  help-opens-viewer)
    # A stand-in help viewer, registered as the desktop's handler of man: URIs.
    mkdir -p "$work/data/applications" "$work/config"
    cat >"$work/viewer" <<VIEWER
#!/bin/sh
echo "\$1" > "$work/opened"
VIEWER
    chmod +x "$work/viewer"
    cat >"$work/data/applications/test-help-viewer.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Test help viewer
Exec=$work/viewer %u
MimeType=x-scheme-handler/man;x-scheme-handler/help;
DESKTOP
    printf '[Default Applications]\nx-scheme-handler/man=test-help-viewer.desktop\n' \
      >"$work/config/mimeapps.list"
    main_window XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
    press "$win" F1
    poll_output "the help viewer" cat "$work/opened" >/dev/null
    [ "$(cat "$work/opened")" = "man:quorvel(1)" ] || fail "viewer got $(cat "$work/opened")"
    note "F1 opened $(cat "$work/opened")"
    close_with_escape "$win" "$pid"
    ;;

  help-without-viewer)
    mkdir -p "$work/empty"
    main_window XDG_DATA_DIRS="$work/empty" XDG_DATA_HOME="$work/empty" \
      XDG_CONFIG_HOME="$work/empty"
    press "$win" F1
    # The message box: a second window captioned "Quorvel", modal over the main window.
    message="$(poll_output "the help message" bash -c \
      "for id in \$(xdotool search --onlyvisible --pid $pid --name '^Quorvel\$'); do
         [ \$id != $win ] && echo \$id; done")"
    grep -q _NET_WM_STATE_MODAL <<<"$(xprop -id "$message" _NET_WM_STATE)" ||
      fail "message not modal"
    press "$message" Return
    poll_output "the message to close" bash -c \
      "[ \$(xdotool search --onlyvisible --pid $pid --name '^Quorvel\$' | wc -l) -eq 1 ] && echo ok" \
      >/dev/null
    close_with_escape "$win" "$pid"
    ;;

  # Hostile environments: each must show the window and animate, or say clearly why not.
  no-session-bus)
    # Run by xvfb-run-test --no-session-bus: the bus address leads nowhere. Also try with no
    # address at all, where GLib would try to autolaunch a bus.
    main_window
    expect_animation "$win"
    close_with_escape "$win" "$pid"
    main_window -u DBUS_SESSION_BUS_ADDRESS
    close_with_escape "$win" "$pid"
    ;;

  no-icon-theme)
    mkdir -p "$work/empty"
    main_window XDG_DATA_DIRS="$work/empty" XDG_DATA_HOME="$work/empty"
    expect_animation "$win"
    press "$win" F10
    poll_output "the header menu" bash -c \
      "[ \$(xdotool search --onlyvisible --pid $pid | wc -l) -ge 2 ] && echo open" >/dev/null
    xdotool key a
    about="$(wait_window "$pid" "关于 Quorvel")"
    press "$about" Escape
    wait_no_window "$pid" "关于 Quorvel"
    close_with_escape "$win" "$pid"
    ;;

  no-gpu)
    # The program's own choice: without a GPU render node, GTK's software renderer.
    main_window -u GSK_RENDERER -u GDK_DEBUG
    expect_animation "$win"
    close_with_escape "$win" "$pid"
    if ls /dev/dri/renderD* >/dev/null 2>&1; then
      ! grep -q "no GPU render node" "${logs[$pid]}" || fail "software rendering despite a GPU"
    else
      grep -q "no GPU render node" "${logs[$pid]}" || fail "no software renderer without a GPU"
      note "no GPU here: the program chose GTK's software renderer"
    fi
    # GL asked for where it cannot work: GTK falls back to its software renderer.
    main_window GSK_RENDERER=gl GDK_DEBUG=gl-disable
    expect_animation "$win"
    close_with_escape "$win" "$pid"
    main_window GSK_RENDERER=gl LIBGL_DRIVERS_PATH="$work/no-drivers"
    expect_animation "$win"
    close_with_escape "$win" "$pid"
    ;;
  reduced-motion)
    # A desktop that asks for reduced motion: the window opens paused on a picture rendered
    # ahead, not black, which stays until Space plays it.
    mkdir -p "$work/config/gtk-4.0"
    printf '[Settings]\ngtk-enable-animations=0\n' >"$work/config/gtk-4.0/settings.ini"
    start_quorvel XDG_CONFIG_HOME="$work/config"
    win="$(wait_window "$pid" "Quorvel - 已暂停")"
    # The title comes before the first draw: wait for the picture.
    deadline=$(($(now_ms) + TIMEOUT * 1000))
    while :; do
      capture_picture "$win" "$work/still.png"
      mean="$(convert "$work/still.png" -format '%[fx:int(mean*1000)]' info:)"
      [ "$mean" -lt 20 ] || break
      [ "$(now_ms)" -lt "$deadline" ] || fail "the still is nearly black (mean $mean/1000)"
      sleep 0.1
    done
    sleep 0.5
    capture_picture "$win" "$work/still.png"
    sleep 1
    capture_picture "$win" "$work/later.png"
    compare -metric AE "$work/still.png" "$work/later.png" null: 2>/dev/null ||
      fail "the paused picture changed"
    note "a still picture (mean brightness $mean/1000) that stays"
    # The focused picture shows a ring on its edge; the frame inside is untouched. Tab moves the
    # focus to the menu button, Shift+Tab back, the way a keyboard user sees it.
    press "$win" Tab
    sleep 0.3
    capture_picture "$win" "$work/unfocused.png"
    press "$win" shift+Tab
    sleep 0.3
    capture_picture "$win" "$work/focused.png"
    ring="$(convert "$work/focused.png" -crop 1x1+0+100 -depth 8 -format '%[hex:p{0,0}]' info:)"
    [ "$ring" = 3584E4 ] || fail "no focus ring on the focused picture's edge (pixel $ring)"
    inside="$(compare -metric AE "$work/unfocused.png" "$work/focused.png" -crop 760x340+4+4 \
      null: 2>&1 || true)"
    [ "$inside" = 0 ] || fail "the ring changed the picture inside it ($inside pixels)"
    press "$win" space
    wait_window "$pid" Quorvel >/dev/null
    expect_animation "$win"
    close_with_escape "$win" "$pid"
    ;;

  *)
    echo "window_test.sh: no scenario named '$scenario'" >&2
    exit 2
    ;;
esac
echo "PASS: $scenario"
