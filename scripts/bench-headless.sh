#!/usr/bin/env bash
# Times the headless program on 1 000 demonstrations (one script, one run), without a trace and with one
# written to a file, each figure the median of several runs' wall-clock seconds, with the system calls the
# run made (strace -c, where strace is installed): the reads of the data files and the trace's writes.
#
# Usage: scripts/bench-headless.sh PROGRAM   (e.g. build/release/amoba)
#   BENCH_RUNS=N   runs each way (default 3)
#   BENCH_DEMOS=N  demonstrations (default 1000)
set -euo pipefail

binary=${1:?usage: scripts/bench-headless.sh PROGRAM (the amoba program)}
runs=${BENCH_RUNS:-3}
demos=${BENCH_DEMOS:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One 'd' every 100 s of virtual time: a demonstration lasts well under a minute, then waits at its end
# screen; the next 'd' ends that and the menu takes it for the next one. Esc quits at the end.
awk -v n="$demos" 'BEGIN { for (i = 0; i < n; i++) printf "at %d key d\n", i * 100000;
                           printf "at %d key esc\nat %d key esc\n", n * 100000, n * 100000 + 100 }' >"$work/s.txt"

seconds() {
  local start end
  start=$(date +%s%N)
  "$binary" --headless --script "$work/s.txt" "$@" >/dev/null
  end=$(date +%s%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", (b - a) / 1e9 }'
}
median() { sort -n | awk '{ v[++n] = $1 } END { print (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2 }'; }

printf "The headless program, %d demonstrations in one run, median of %d runs:\n" "$demos" "$runs"
for way in plain traced; do
  args=()
  [ "$way" = traced ] && args=(--trace "$work/t.jsonl")
  t=$(for _ in $(seq "$runs"); do seconds "${args[@]}"; done | median)
  calls=""
  if command -v strace >/dev/null 2>&1; then
    strace -f -c -o "$work/calls.txt" -e trace=read,write,lseek,openat "$binary" --headless \
      --script "$work/s.txt" "${args[@]}" >/dev/null 2>&1 || true
    calls=$(awk '$NF == "read" || $NF == "write" || $NF == "lseek" || $NF == "openat" { printf " %s %s", $NF, $4 }' \
      "$work/calls.txt")
  fi
  printf "  %-8s %8s s%s\n" "$way" "$t" "${calls:+  (system calls:$calls)}"
done
