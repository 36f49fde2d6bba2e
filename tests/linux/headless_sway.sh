# shellcheck shell=bash
# A headless sway 1.7 for the Wayland tests of both Linux programs, sourced after
# scenario_support.sh:
# sway refuses root, so it runs as the unprivileged user nobody (when the tests run as root) with
# a home and a runtime folder of its own, as do the clients started with "${user[@]}" COMMAND...;
# its one output HEADLESS-1 is read with grim. The programs the user runs go into $work/bin.
# usage: . headless_sway.sh PROGRAM...   (each copied into $work/bin under its own name)
# shellcheck disable=SC2154 # $work and $pids come from scenario_support.sh

for tool in sway swaymsg grim convert; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/packages/linux.txt)"
done
chmod 0755 "$work"
mkdir -p "$work/bin" "$work/home" "$work/runtime" "$work/out"
for program in "$@"; do
  install -m 0755 "$program" "$work/bin/$(basename "$program")"
done
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$work/home" "$work/runtime" "$work/out"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  as_user=()
fi
chmod 0700 "$work/runtime"
# The user's environment, nothing else of ours; $work/out is theirs to write.
user=("${as_user[@]}" env -i HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
  PATH="$work/bin:/usr/bin:/bin" WAYLAND_DISPLAY=wayland-1 SWAYSOCK="$work/runtime/sway.sock"
  LC_ALL=C.UTF-8)

wait_for() {
  local what="$1" deadline=$(($(now_ms) + TIMEOUT * 1000))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "timed out waiting for $what"
    sleep 0.1
  done
}

# Starts sway with HEADLESS-1 at mode $1 and scale $2, and the window rules in $3 (sway config
# lines); its background is ours alone (no swaybg).
start_sway() {
  cat >"$work/sway.conf" <<CONFIG
swaybg_command -
output HEADLESS-1 mode $1 scale $2
$3
CONFIG
  chmod 0644 "$work/sway.conf"
  "${user[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 </dev/null &
  pids+=($!)
  wait_for "sway to answer" "${user[@]}" swaymsg -t get_version
}

# The output's pixels, or the region WxH+X+Y $1 of them, as raw 8-bit RGB in $work/shot.rgb.
shot() {
  "${user[@]}" grim -t ppm -o HEADLESS-1 - >"$work/shot.ppm" &&
    convert "$work/shot.ppm" ${1:+-crop "$1" +repage} -depth 8 rgb:"$work/shot.rgb"
}
