#!/usr/bin/env bash
# Makes the pictures of the game's screens in docs/ with the headless runner's snapshots.
# Usage: scripts/make-screenshots.sh [AMOBA_BINARY] [OUT_DIR]
set -euo pipefail

bin=${1:-build/dev/amoba}
out=${2:-docs}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# The keys of the player's moves into the given columns, one move every 2 s from 3 s on: '+' presses from
# the column of the previous drop (the first marker stands over column 1), then space.
moves() {
  local cols=$1 marker=1 n=0 col k at
  for ((n = 0; n < ${#cols}; n++)); do
    col=${cols:n:1}
    at=$((3000 + 2000 * n))
    for ((k = 0; k < (col - marker + 7) % 7; k++)); do echo "at $at key +"; done
    echo "at $at key space"
    marker=$col
  done
}

run() {  # name, script[, option...]; the run starts at 12:00:00.00 so the computer's choices are always the same
  local name=$1
  printf '%s\n' "$2" >"$work/$name.txt"
  "$bin" --headless --data "$root/data" --clock 12:00:00.00 --script "$work/$name.txt" --snap-dir "$out" \
    "${@:3}" >/dev/null
}

run opening "at 100 snap opening
at 200 key esc"
run menu "at 0 key x
at 300 snap menu
at 400 key esc"
run description "at 0 key i
at 300 snap description
at 400 key esc
at 500 key esc"
run game "at 0 key j
$(moves 1221342)
at 16500 snap game
at 16600 key esc
at 16700 key esc"
run player-won "at 0 key j
$(moves 122134232121355445)
at 38900 snap player-won
at 39000 key esc
at 40000 key esc"
run computer-won "at 0 key j
$(moves 14544716)
at 18900 snap computer-won
at 19000 key esc
at 20000 key esc"
run draw "at 0 key j
$(moves 1221342321213554445476667677)
at 58900 snap draw
at 59000 key esc
at 61000 key esc"

# The English menu and board (--lang en): the same input, the same game.
run menu-en "at 0 key x
at 300 snap menu-en
at 400 key esc" --lang en
run game-en "at 0 key p
$(moves 1221342)
at 16500 snap game-en
at 16600 key esc
at 16700 key esc" --lang en

ls "$out"/*.png
