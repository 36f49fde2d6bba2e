#!/usr/bin/env bash
# Remakes docs/screenshot-linux.png: the window with its About box open, under Xvfb with a small
# window manager (openbox) that places the box over the window as a desktop would.
#
# usage: tests/linux/xvfb-run-test tests/linux/make_screenshot.sh QUORVEL OUTPUT.png
set -euo pipefail
quorvel="$1"
output="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/quorvel-shot.XXXXXX")"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
# In Chinese, as the screenshot has always shown it.
env -u LC_ALL -u LANGUAGE LANG=zh_CN.UTF-8 "$quorvel" >"$work/quorvel.log" 2>&1 &
pids+=($!)
win="$(timeout 20 xdotool search --sync --onlyvisible --pid "${pids[1]}" --name '^Quorvel$' |
  head -n 1)"
xdotool windowmove --sync "$win" 40 40
sleep 3  # let the picture fill with discs
timeout 10 xdotool windowfocus --sync "$win"
xdotool key F10
sleep 0.5
xdotool key a
timeout 20 xdotool search --sync --onlyvisible --name '^关于 Quorvel$' >/dev/null
sleep 1
eval "$(xdotool getwindowgeometry --shell "$win")"
import -silent -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip "$output"
echo "wrote $output (${WIDTH}x${HEIGHT})"
