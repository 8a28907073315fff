#!/usr/bin/env bash
# The source's own checks, which `make check` (and so `make test`) runs:
#   format  every C++ file of src, tests, tools, fuzz and bench is as .clang-format lays it out;
#   tidy    every file of src/ that the dev build compiles passes .clang-tidy, which makes each finding an
#           error; it reads the dev build's compile_commands.json (cmake --preset dev writes it); and the
#           browser's own files (src/backends/web, src/app/web) the same way, in the browser build's
#           commands (cmake --preset web) with Emscripten's headers;
#   js      the project's JavaScript (the page's web/*.js, the web backend's src/backends/web/*.js, the
#           browser tests' tests/web/**/*.mjs, the node fuzzer's fuzz/*.mjs) passes ESLint (eslint.config.mjs: the recommended rules), not
#           one warning; ESLint is the one package-lock.json pins (scripts/install-deps.sh check installs it);
#   shell   scripts/*.sh and .ci/run pass shellcheck.
# Usage: scripts/check-style.sh [format|tidy|js|shell|all|fix]   (default all; fix rewrites the C++ files'
# layout)
# JOBS sets how many files clang-tidy reads at once (default: the number of processors).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
what=${1:-all}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
build=${BUILD_DIR:-build/dev}
clang_format=${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || echo clang-format)}
clang_tidy=${CLANG_TIDY:-$(command -v clang-tidy-14 || command -v clang-tidy || echo clang-tidy)}

cxx_files() {
  find src tests tools fuzz bench -type f \( -name '*.cpp' -o -name '*.h' \) -not -path 'tests/web/*' -print0 |
    sort -z
}

check_format() {
  local out
  if ! out=$(cxx_files | xargs -0 "$clang_format" --dry-run --Werror 2>&1); then
    printf '%s\n' "$out" | grep -E 'error:' | sed -E 's/:[0-9]+:[0-9]+: error: .*//' | sort -u |
      sed 's/^/  /' >&2
    echo "check-style: the files above differ from .clang-format; 'make format' lays them out" >&2
    return 1
  fi
  echo "check-style: the layout of every C++ file is .clang-format's"
}

# clang-tidy over the files of src/ in a build's compile_commands.json whose paths begin with one of the given
# folders of src/ (all of src/ with none), each file once; extra clang-tidy arguments after `--`.
# Usage: tidy_files BUILD WHAT FOLDER... [-- ARG...]
tidy_files() {
  local tree=$1 what=$2
  shift 2
  local folders=() extra=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do folders+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  extra=("$@")
  local files
  files=$(python3 -c '
import json, os, sys
src = os.path.join(sys.argv[2], "src") + os.sep
mine = tuple(src + f.rstrip("/") + os.sep for f in sys.argv[3:]) or (src,)
for f in sorted({e["file"] for e in json.load(open(sys.argv[1]))}):
    if f.startswith(mine):
        print(f)' "$tree/compile_commands.json" "$root" "${folders[@]}")
  local log
  log=$(mktemp)
  # shellcheck disable=SC2064 # the log's name is known now
  trap "rm -f '$log'" RETURN
  if ! printf '%s\n' "$files" |
      xargs -d '\n' -P "$jobs" -n 1 "$clang_tidy" -p "$tree" --quiet "${extra[@]}" >"$log" 2>/dev/null; then
    # The findings, each once (a header's finding comes from every file that includes it).
    grep -E '^/.*: (error|warning): ' "$log" | sed "s|^$root/||" | sort -u >&2 || cat "$log" >&2
    echo "check-style: clang-tidy found the problems above in $what (.clang-tidy)" >&2
    return 1
  fi
  echo "check-style: clang-tidy finds nothing in the $(printf '%s\n' "$files" | wc -l) $what"
}

check_tidy() {
  if [ ! -f "$build/compile_commands.json" ]; then
    echo "check-style: $build/compile_commands.json is missing; run 'cmake --preset dev' first" >&2
    return 1
  fi
  # The files of src/ in the dev build (the browser's own files are in the browser build only).
  tidy_files "$build" "files of src/"
}

# The browser's own C++ (src/backends/web, src/app/web), in the browser build's compile commands, with
# Emscripten's headers where em++ itself finds them. The browser build is configured when it is not yet.
check_tidy_web() {
  if [ ! -f build/web/compile_commands.json ] && ! cmake --preset web >/dev/null; then
    echo "check-style: the browser build could not be configured (cmake --preset web)" >&2
    return 1
  fi
  local args=(--extra-arg-before=--target=wasm32-unknown-emscripten --extra-arg=-nostdinc)
  local dir
  while read -r dir; do
    args+=("--extra-arg=-isystem$dir")
  done < <(em++ -x c++ -E -v /dev/null 2>&1 |
    sed -n '/^#include <...> search starts here:/,/^End of search list/p' | sed '1d;$d;s/^ *//')
  tidy_files build/web "browser files of src/" backends/web app/web -- "${args[@]}"
}

check_js() {
  local eslint=$root/node_modules/.bin/eslint
  if [ ! -x "$eslint" ]; then
    echo "check-style: ESLint is missing; scripts/install-deps.sh check installs it (npm ci)" >&2
    return 1
  fi
  if ! "$eslint" --max-warnings 0 web src/backends/web tests/web fuzz >&2; then
    echo "check-style: ESLint found the problems above (eslint.config.mjs)" >&2
    return 1
  fi
  echo "check-style: ESLint finds nothing in the page, the web backend's bridge, the browser tests and the node fuzzer"
}

check_shell() {
  if ! command -v shellcheck >/dev/null 2>&1; then
    echo "check-style: shellcheck is missing; scripts/install-deps.sh check installs it" >&2
    return 1
  fi
  local scripts=(scripts/*.sh .ci/run)
  if ! shellcheck "${scripts[@]}" >&2; then
    echo "check-style: shellcheck found the problems above" >&2
    return 1
  fi
  echo "check-style: shellcheck finds nothing in the ${#scripts[@]} shell scripts"
}

case "$what" in
  format) check_format ;;
  tidy) check_tidy && check_tidy_web ;;
  js) check_js ;;
  shell) check_shell ;;
  all)
    status=0
    check_format || status=1
    check_tidy || status=1
    check_tidy_web || status=1
    check_js || status=1
    check_shell || status=1
    exit $status ;;
  fix) cxx_files | xargs -0 "$clang_format" -i ;;
  *) echo "check-style: unknown check '$what' (format, tidy, js, shell, all or fix)" >&2; exit 2 ;;
esac
