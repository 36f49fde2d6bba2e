# What the scenario scripts share, sourced after they have read their arguments: a scratch
# folder $work whose *.log files a failure prints, the processes in $pids stopped on exit, and a
# clock in milliseconds. usage: . scenario_support.sh NAME   (the scratch folder's prefix)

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
