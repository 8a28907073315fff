#!/usr/bin/env bash
# Measures the window program under a virtual X display (Xvfb, 1280 x 1024), with the dummy audio driver:
#   start-up      from starting the program to the first frame that shows a picture;
#   idle CPU      the program's share of one core while the title menu waits: its first 5 s (the audio device
#                 still open) and the 5 s after (the device resting);
#   peak memory   VmHWM, the resident set at its largest;
#   key to frame  from a key event's arrival to the frame that shows its effect (the menu's "j" and the game's
#                 Esc, each redrawing the whole screen), against two display refreshes;
#   tone latency  from each SOUND call to the moment its first sample is handed to the audio device, from the
#                 program's audio log (the dummy driver takes a buffer each time it asks); a real device then
#                 plays it out after the buffer before it, so one buffer's length is added for the audible figure.
# The program runs as amoba_window_probe (built with the benchmarks): the same program with measuring probes
# attached, which write the timestamps to the files named by AMOBA_FRAME_LOG and AMOBA_AUDIO_LOG; the script
# sends the input.
# Usage: scripts/bench-window.sh PROBE   (e.g. build/release/amoba_window_probe)
set -euo pipefail

binary=${1:?usage: scripts/bench-window.sh PROBE (the amoba_window_probe program)}
if [ ! -x "$binary" ]; then
  echo "bench-window: $binary is no program (build the amoba_window_probe target)" >&2
  exit 1
fi
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "bench-window: $tool is not installed (scripts/install-deps.sh test); skipped" >&2
    exit 0
  fi
done

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display and writes its number.
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset 5>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "bench-window: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_AUDIODRIVER=dummy
export AMOBA_FRAME_LOG="$work/frames.log"
export AMOBA_AUDIO_LOG="$work/audio.log"

now_ns() { date +%s%N; }
# Waits until the frame log has at least N lines matching PATTERN (up to 20 s).
wait_lines() {
  local pattern=$1 n=$2
  for _ in $(seq 200); do
    local count
    count=$(grep -c "$pattern" "$AMOBA_FRAME_LOG" 2>/dev/null || true)
    [ "${count:-0}" -ge "$n" ] && return 0
    sleep 0.1
  done
  echo "bench-window: timed out waiting for '$pattern' (is $binary the amoba_window_probe program?)" >&2
  exit 1
}

start=$(now_ns)
"$binary" >"$work/stdout" 2>"$work/stderr" &
game_pid=$!
wait_lines "^frame .* picture" 1
first_frame=$(grep -m1 "^frame .* picture" "$AMOBA_FRAME_LOG" | cut -d' ' -f2)
window=""
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --name Dirmeg 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "bench-window: the window did not appear" >&2; exit 1; }

key() { xdotool key --window "$window" "$1"; }
keys_seen() {
  local count
  count=$(grep -c "^key" "$AMOBA_FRAME_LOG" 2>/dev/null || true)
  echo "${count:-0}"
}

# The opening screen waits for a key; then the menu.
sleep 0.5
key space
wait_lines "^key" 1
sleep 1.5

# Idle: the menu waits; for its first 5 s the audio device is still open (it rests after 5 silent seconds).
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
a0=$(cpu)
s0=$(now_ns)
sleep 5
a1=$(cpu)
s1=$(now_ns)
sleep 1
c0=$(cpu)
t0=$(now_ns)
sleep 5
c1=$(cpu)
t1=$(now_ns)

# Key to frame: "j" starts a game (the board), Esc leaves it (the menu), five times each.
for _ in 1 2 3 4 5; do
  n=$(keys_seen)
  key j
  wait_lines "^key" $((n + 1))
  sleep 0.6
  n=$(keys_seen)
  key Escape
  wait_lines "^key" $((n + 1))
  sleep 0.6
done

# Tones: a game with a few drops (the piece's fall sounds, and the computer's answer).
n=$(keys_seen)
key j
wait_lines "^key" $((n + 1))
sleep 0.6
for _ in 1 2 3; do
  key space
  sleep 2.5
done
hwm=$(awk '/VmHWM/ {print $2}' "/proc/$game_pid/status")
key Escape
sleep 0.6
key Escape
wait "$game_pid" || true
game_pid=""

refresh_hz=60
awk -v start="$start" -v first="$first_frame" -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" \
    -v a0="$a0" -v a1="$a1" -v s0="$s0" -v s1="$s1" \
    -v ticks="$ticks" -v hwm="$hwm" -v hz="$refresh_hz" '
  FNR == NR {
    if ($1 == "key") { pending = $2 }
    else if ($1 == "frame" && pending != "") {
      d = ($2 - pending) / 1e6; lat[++n] = d; sum += d; if (d > worst) worst = d; pending = ""
    }
    next
  }
  /^rate/ { rate = $2; buffer = $4 }
  /^summary/ { tones = $3; mean = $5 / 1000; tmax = $7 / 1000 }
  END {
    printf "start-up to the first frame:   %.0f ms\n", (first - start) / 1e6
    printf "CPU while the menu waits:      %.2f %% of one core (5 s, audio device open)\n", \
           100 * (a1 - a0) / ticks / ((s1 - s0) / 1e9)
    printf "                               %.2f %% of one core (the next 5 s, audio device resting)\n", \
           100 * (c1 - c0) / ticks / ((t1 - t0) / 1e9)
    printf "peak memory (VmHWM):           %.1f MiB\n", hwm / 1024
    if (n > 0) printf "key to frame:                  mean %.1f ms, worst %.1f ms over %d keys (two refreshes: %.1f ms)\n", \
                      sum / n, worst, n, 2000 / hz
    if (tones > 0) {
      printf "tone latency to the device:    mean %.1f ms, worst %.1f ms over %d tone changes\n", mean, tmax, tones
      printf "  audible on a real device:    about %.1f ms worst (plus one %d-sample buffer at %d Hz)\n", \
             tmax + 1000 * buffer / rate, buffer, rate
    }
  }' "$AMOBA_FRAME_LOG" "$AMOBA_AUDIO_LOG"
