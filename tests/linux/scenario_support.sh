# shellcheck shell=bash
# What the scenario scripts share, sourced after they have read their arguments: a scratch
# folder $work whose *.log files a failure prints, the processes in $pids stopped on exit, a
# clock in milliseconds and a wait for a process to end with status 0 (within $TIMEOUT seconds).
# usage: . scenario_support.sh NAME   (the scratch folder's prefix)

work="$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.log; do
    [ -f "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
  done
  exit 1
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Waits for process $1 ($2 names it in a failure) to end; fails unless its status is 0.
wait_end_with_0() {
  local deadline=$(($(now_ms) + TIMEOUT * 1000)) status=0
  while kill -0 "$1" 2>/dev/null; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "$2 did not end"
    sleep 0.02
  done
  wait "$1" || status=$?
  [ "$status" -eq 0 ] || fail "$2 ended with status $status"
}
