#!/usr/bin/env bash
# run_for.sh FUZZER SECONDS CORPUS: fuzzes for a bounded time from the committed seeds. What the
# fuzzer adds goes to a scratch directory, the first one named, so the committed corpus is only
# read. Its progress goes to a log; only the final stats, and any input that failed, are shown.
set -uo pipefail
fuzzer=$1 seconds=$2 corpus=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$work/" "$work" "$corpus" >"$work/log" 2>&1
status=$?
grep -E '^(stat::|Done )' "$work/log"
if [ "$status" -ne 0 ]; then
  tail -n 60 "$work/log"
  for found in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
    if [ -e "$found" ]; then
      echo "== input that failed, $found:"
      od -A d -c "$found"
    fi
  done
fi
exit "$status"
