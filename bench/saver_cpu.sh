#!/usr/bin/env bash
# Processor time of quorvel-saver at 1920x1080 on its two back ends, in one run: the Wayland
# wallpaper (--root) on a headless sway, visible and then hidden under a full-screen window, and
# the XCB back end on the root window of an Xvfb. Prints the saver's processor time per frame
# period (the --delay, 100 ms) and per second, and the display server's beside it.
#
# usage: bench/saver_cpu.sh QUORVEL_SAVER [SECONDS]   (as root, sway runs as nobody; not a test)
#   e.g. cmake --build --preset default && bench/saver_cpu.sh build/default/linux/saver/quorvel-saver
set -euo pipefail

saver="$(realpath "$1")"
seconds="${2:-10}"
for tool in sway swaymsg foot Xvfb; do
  command -v "$tool" >/dev/null || { echo "saver_cpu: $tool is not installed" >&2; exit 1; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/quorvel-saver-cpu.XXXXXX")"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
chmod 0755 "$work"
mkdir -p "$work/home" "$work/runtime" "$work/bin"
install -m 0755 "$saver" "$work/bin/quorvel-saver"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$work/home" "$work/runtime"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
chmod 0700 "$work/runtime"
user=("${as_user[@]}" env -i HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
  PATH="$work/bin:/usr/bin:/bin" SWAYSOCK="$work/runtime/sway.sock" LC_ALL=C.UTF-8)

# Processor time of process $1 so far, all its threads, in nanoseconds.
ticks() { cat /proc/"$1"/task/*/schedstat | awk "{ sum += \$1 } END { print sum }"; }
# Prints row $1: processes $2 (the saver) and $3 (its server) measured over $seconds.
measure() {
  local what="$1" saver_pid="$2" server_pid="$3" s0 x0 s1 x1
  sleep 1  # past the start
  s0="$(ticks "$saver_pid")" x0="$(ticks "$server_pid")"
  sleep "$seconds"
  s1="$(ticks "$saver_pid")" x1="$(ticks "$server_pid")"
  awk -v what="$what" -v s=$((s1 - s0)) -v x=$((x1 - x0)) -v t="$seconds" 'BEGIN {
      periods = t * 10
      printf "%-44s %9.3f ms %9.2f ms %11.2f ms\n", what, s / 1e6 / periods, s / 1e6 / t,
             x / 1e6 / t }'
}

printf "quorvel-saver --root at 1920x1080, %s s each (%s)\n" "$seconds" "$(date -u +%Y-%m-%d)"
printf "%-44s %12s %12s %14s\n" "" "saver/period" "saver/second" "server/second"

# Wayland: sway's headless back end with its software renderer, one 1920x1080 output.
cat >"$work/sway.conf" <<CONFIG
swaybg_command -
output HEADLESS-1 mode 1920x1080
CONFIG
chmod 0644 "$work/sway.conf"
"${user[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 </dev/null &
sway_pid=$!
pids+=("$sway_pid")
until "${user[@]}" swaymsg -t get_version >/dev/null 2>&1; do sleep 0.1; done
"${user[@]}" WAYLAND_DISPLAY=wayland-1 "$work/bin/quorvel-saver" --root >"$work/saver.log" 2>&1 </dev/null &
wayland_saver=$!
pids+=("$wayland_saver")
measure "Wayland wallpaper, visible" "$wayland_saver" "$sway_pid"
"${user[@]}" WAYLAND_DISPLAY=wayland-1 foot --hold true >"$work/foot.log" 2>&1 </dev/null &
pids+=($!)
until "${user[@]}" swaymsg -t get_tree 2>/dev/null | grep -q '"app_id": "foot"'; do sleep 0.1; done
"${user[@]}" swaymsg '[app_id="foot"] fullscreen enable' >/dev/null
measure "Wayland wallpaper, under a full-screen window" "$wayland_saver" "$sway_pid"
kill "$sway_pid"

# X11: the XCB back end on the root window of an Xvfb of the same size.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 </dev/null &
xvfb_pid=$!
pids+=("$xvfb_pid")
until [ -e "/tmp/.X11-unix/X$display" ]; do sleep 0.1; done
env -u WAYLAND_DISPLAY DISPLAY=":$display" "$saver" --root >"$work/x-saver.log" 2>&1 </dev/null &
x_saver=$!
pids+=("$x_saver")
measure "XCB on the root window of Xvfb" "$x_saver" "$xvfb_pid"
