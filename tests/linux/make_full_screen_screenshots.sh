#!/usr/bin/env bash
# Remakes the two full-screen pictures of docs/quorvel.md and docs/quorvel-saver.md: quorvel
# --fullscreen under a window manager, and quorvel-saver --root --fps on the root window, each
# after a few seconds of animation.
#
# usage: tests/linux/xvfb-run-test --screen 960x540 tests/linux/make_full_screen_screenshots.sh \
#          QUORVEL QUORVEL_SAVER OUTPUT_DIR
set -euo pipefail
quorvel="$1"
saver="$2"
output="$3"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/quorvel-fullshot.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The window, full screen, under openbox.
# shellcheck disable=SC2016 # the inner shell expands its own arguments.
"$here/with-window-manager" bash -c '
  "$1" --fullscreen >"$2/quorvel.log" 2>&1 &
  pid=$!
  timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name "^Quorvel$" >/dev/null
  sleep 6
  import -silent -window root -strip "$3/screenshot-linux-fullscreen.png"
  kill "$pid"
' _ "$quorvel" "$work" "$output"
echo "wrote $output/screenshot-linux-fullscreen.png"

# The hack on the root window, as XScreenSaver runs it, with its frame-rate line.
"$saver" --root --fps --seed 20261215 >"$work/saver.log" 2>&1 &
saver_pid=$!
sleep 6
import -silent -window root -strip "$output/screenshot-saver-root.png"
kill "$saver_pid"
wait "$saver_pid" || true
echo "wrote $output/screenshot-saver-root.png"
