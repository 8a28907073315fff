#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build side by side for a while and reports what each did: its executions,
# the coverage it reached (libFuzzer's "cov", the code edges seen), its corpus and its findings. Beside them
# runs the page's reader of links under node (fuzz/page_link.mjs, on fuzz_link's seeds), where node is.
# Usage: scripts/run-fuzz.sh BUILD_DIR [SECONDS]   (SECONDS for every target at once, default 60)
#
# Each target starts from a copy of its seed corpus in fuzz/corpus/<target>/ and the reproducers of mended
# faults in fuzz/reproducers/<target>/, in a scratch directory, so the seeds in the source tree stay as
# they are. Inputs that crash, leak or hang are kept in BUILD_DIR/fuzz-findings/<target>/. The exit status
# is 1 when any target found something. The targets' own output (the loaders' error lines) is dropped
# (-close_fd_mask=3); libFuzzer's report and the sanitizers' still reach the log.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [SECONDS]" >&2
  exit 2
fi
build=$1
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)

# The longest input worth trying per target: a whole packed screen, a palette and a bit, a result file
# and a bit.
max_len() {
  case "$1" in
    fuzz_picture) echo 70000 ;;
    fuzz_palette) echo 1024 ;;
    fuzz_result_pictures) echo 32768 ;;
    fuzz_font_file) echo 16384 ;;
    fuzz_picture_file) echo 70000 ;;
    fuzz_end_screens) echo 10241 ;;
    fuzz_description) echo 8192 ;;
    fuzz_solver) echo 64 ;;
    *) echo 4096 ;;
  esac
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/amoba-fuzz-run-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

shopt -s nullglob
targets=("$build"/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "run-fuzz: no fuzz targets in $build (build them with: cmake --preset fuzz && cmake --build --preset fuzz)" >&2
  exit 2
fi

status=0
names=()
pids=()
for exe in "${targets[@]}"; do
  if [ ! -x "$exe" ] || [ ! -f "$exe" ]; then continue; fi
  name=$(basename "$exe")
  corpus="$scratch/$name/corpus"
  artifacts="$scratch/$name/artifacts"
  mkdir -p "$corpus" "$artifacts"
  if [ -d "$root/fuzz/corpus/$name" ]; then cp -r "$root/fuzz/corpus/$name/." "$corpus/"; fi
  if [ -d "$root/fuzz/reproducers/$name" ]; then cp -r "$root/fuzz/reproducers/$name/." "$corpus/"; fi
  (
    # Each target's scratch files go to a temporary directory of its own, removed with the run's.
    export TMPDIR="$scratch/$name"
    "$exe" "$corpus" -max_total_time="$seconds" -max_len="$(max_len "$name")" -timeout=10 \
      -close_fd_mask=3 -artifact_prefix="$artifacts/" -print_final_stats=1 >"$scratch/$name/log" 2>&1
    echo $? >"$scratch/$name/rc"
  ) &
  names+=("$name")
  pids+=($!)
done
# The page's reader of links, under node.
page_pid=
if command -v node >/dev/null; then
  mkdir -p "$scratch/page_link"
  (
    node "$root/fuzz/page_link.mjs" "$seconds" "$scratch/page_link/artifacts" "$root/fuzz/corpus/fuzz_link" \
      "$root/fuzz/reproducers/fuzz_link" >"$scratch/page_link/log" 2>&1
    echo $? >"$scratch/page_link/rc"
  ) &
  page_pid=$!
else
  echo "run-fuzz: no node: the page's reader of links is not fuzzed" >&2
fi
for pid in "${pids[@]}"; do wait "$pid" || true; done
if [ -n "$page_pid" ]; then wait "$page_pid" || true; fi

printf '%-24s %12s %8s %8s %10s %8s\n' target executions cov ft corpus findings
for name in "${names[@]}"; do
  corpus="$scratch/$name/corpus"
  artifacts="$scratch/$name/artifacts"
  log="$scratch/$name/log"
  rc=$(cat "$scratch/$name/rc" 2>/dev/null || echo 1)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  found=("$artifacts"/*)
  units=$(find "$corpus" -type f | wc -l)
  printf '%-24s %12s %8s %8s %10s %8s\n' "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$units" "${#found[@]}"
  if [ ${#found[@]} -gt 0 ] || [ "$rc" -ne 0 ]; then
    status=1
    keep="$build/fuzz-findings/$name"
    mkdir -p "$keep"
    cp "$log" "$keep/log"
    [ ${#found[@]} -gt 0 ] && cp "${found[@]}" "$keep/"
    echo "  $name stopped with status $rc; its log and inputs are in $keep" >&2
    grep -m 5 -E 'ERROR|SUMMARY|runtime error' "$log" | sed 's/^/  /' >&2 || true
  fi
done
if [ -n "$page_pid" ]; then
  log="$scratch/page_link/log"
  rc=$(cat "$scratch/page_link/rc" 2>/dev/null || echo 1)
  line=$(grep '^executions ' "$log" | tail -n 1)
  execs=$(echo "$line" | sed -n 's/^executions \([0-9]*\).*/\1/p')
  units=$(echo "$line" | sed -n 's/.* corpus \([0-9]*\).*/\1/p')
  page_found=$(echo "$line" | sed -n 's/.* findings \([0-9]*\).*/\1/p')
  printf '%-24s %12s %8s %8s %10s %8s\n' page_link "${execs:-?}" - - "${units:-?}" "${page_found:-?}"
  if [ "$rc" -ne 0 ]; then
    status=1
    keep="$build/fuzz-findings/page_link"
    mkdir -p "$keep"
    cp "$log" "$keep/log"
    if [ -d "$scratch/page_link/artifacts" ]; then cp -r "$scratch/page_link/artifacts/." "$keep/"; fi
    echo "  page_link stopped with status $rc; its log and inputs are in $keep" >&2
    grep -m 5 '^page_link:' "$log" | sed 's/^/  /' >&2 || true
  fi
fi
exit $status
