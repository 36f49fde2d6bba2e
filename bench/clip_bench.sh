#!/usr/bin/env bash
# Times quorvel-render making 600 frames (one minute) at 1920 x 1080 as each kind of clip, and
# prints the wall-clock time, the processor time, the largest resident size (GNU time) and the
# file's size. Not a test: the figures go into docs/benchmarks.md, dated.
#
# usage: clip_bench.sh RENDERER [FRAMES]
set -euo pipefail
renderer="$(realpath "$1")"
frames="${2:-600}"
work="$(mktemp -d "${TMPDIR:-/tmp}/quorvel-clip-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "$("$renderer" --version), $frames frames at 1920x1080, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-34s %9s %9s %9s %10s\n' clip wall cpu "peak RSS" size
for clip in "glow.mp4" "glow.webm" "glow.mkv --video-codec ffv1" "glow30.mp4 --video-rate 30"; do
  read -r file options <<<"$clip"
  # shellcheck disable=SC2086  # the options are words
  if ! /usr/bin/time -f '%e %U %S %M' -o time.txt "$renderer" --seed 7 --size 1920x1080 \
    --frames "$frames" --video "$file" $options >/dev/null 2>error.txt; then
    printf '%-34s %s\n' "$clip" "$(tail -n1 error.txt)"  # an older renderer lacks the option
    continue
  fi
  read -r wall user system rss <time.txt
  printf '%-34s %8.2fs %8.1fs %6d MiB %6d MiB\n' "$clip" "$wall" "$(echo "$user + $system" | bc)" \
    $((rss / 1024)) $(($(stat -c %s "$file") / 1048576))
done
