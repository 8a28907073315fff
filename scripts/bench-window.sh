#!/usr/bin/env bash
# Measures the window program under a virtual X display (Xvfb, 1280 x 1024, the window at its default size),
# each figure the median of several runs:
#   peak memory   VmHWM, the resident set at its largest;
#   threads       the most the program had at any of the moments looked at;
#   first frame   from starting the program to the first frame that shows a picture;
#   idle CPU      the program's share of one core while the title menu waits, once the sound device rests;
#   demo CPU      while the demonstration plays;
#   game CPU      in a game, waiting for the player's move;
#   key to frame  from a key's arrival to the first frame after it (the menu's "j" and the game's Esc),
#                 median and 90th percentile over all runs' keys.
# Then the sound, through a real sound server (PulseAudio with a null sink, started here), the program's own
# stream at its latency and SDL's device at 256 samples (the way before the stream): the tone latency (from
# each SOUND call to the moment its sample is handed to the server, taking a buffer's samples as handed one
# after the other, plus the latency the server reports for the stream: an upper bound for the stream, whose
# requests are handed at once), the server's CPU and the program's while the tones of a game play; and the
# figures the way before was measured at when the stream came (three runs, on the machine of the time).
#
# The program runs as amoba_window_probe (built with the benchmarks): the same program with measuring probes
# attached, which write timestamps to the files named by AMOBA_FRAME_LOG and AMOBA_AUDIO_LOG; the script
# sends the input.
#
# Usage: scripts/bench-window.sh PROBE   (e.g. build/release/amoba_window_probe)
#   BENCH_RUNS=N               runs a renderer (default 3)
#   BENCH_PREVIOUS_RENDERER=R  measure SDL's renderer R (e.g. opengl: the window's way before it drew the
#                              screen itself) the same way, and print the ratios
#   BENCH_AUDIO="..."          the ways to measure the sound (default "stream sdl:256"; empty: none):
#                              stream (the program's own, at its latency), stream:N (at N samples'
#                              latency), sdl:N (SDL's device, N samples a buffer)
#   BENCH_WINDOW=0             leave out the window's figures (only the sound is measured)
#   BENCH_MUTE=0               leave out the mute server (the sound threads' wake-ups a second while a
#                              server that never reads is waited for)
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
runs=${BENCH_RUNS:-3}
previous=${BENCH_PREVIOUS_RENDERER:-}
ways=${BENCH_AUDIO-stream sdl:256}
window_runs=$runs
[ "${BENCH_WINDOW:-1}" = 0 ] && window_runs=0

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
pulse_pid=""
cleanup() {
  local pid
  for pid in "$game_pid" "$pulse_pid" "$xvfb_pid"; do
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display and writes its number.
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset 5>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "bench-window: Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY
# The runs keep their settings to themselves: the user's file is neither read nor written.
export XDG_CONFIG_HOME="$work/config"

ticks=$(getconf CLK_TCK)
now_ns() { date +%s%N; }
# CPU ticks of a process so far.
cpu_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Waits until the frame log has at least N lines matching PATTERN (up to 20 s).
wait_lines() {
  local pattern=$1 n=$2
  for _ in $(seq 400); do
    local count
    count=$(grep -c "$pattern" "$AMOBA_FRAME_LOG" 2>/dev/null || true)
    [ "${count:-0}" -ge "$n" ] && return 0
    sleep 0.05
  done
  echo "bench-window: timed out waiting for '$pattern' (is $binary the amoba_window_probe program?)" >&2
  grep -v "^frame" "$AMOBA_FRAME_LOG" >&2 || true
  cat "$work/stderr" >&2 || true
  exit 1
}
keys_seen() {
  local count
  count=$(grep -c "^key" "$AMOBA_FRAME_LOG" 2>/dev/null || true)
  echo "${count:-0}"
}
most_threads=0
count_threads() {
  local n
  n=$(find "/proc/$game_pid/task" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l)
  [ "$n" -gt "$most_threads" ] && most_threads=$n
  return 0
}
key() { xdotool key --window "$window" "$1" 2>/dev/null || true; }
# A key that the program answers: sent, and waited for until the probe has seen it.
key_seen() {
  local n
  n=$(keys_seen)
  key "$1"
  wait_lines "^key" $((n + 1))
}
# Percent of one core that process PID used over SECONDS.
cpu_percent() {
  local pid=$1 seconds=$2 c0 c1 t0 t1
  c0=$(cpu_of "$pid")
  t0=$(now_ns)
  sleep "$seconds"
  count_threads
  c1=$(cpu_of "$pid")
  t1=$(now_ns)
  awk -v c="$((c1 - c0))" -v t="$((t1 - t0))" -v k="$ticks" 'BEGIN { printf "%.2f", 100 * c / k / (t / 1e9) }'
}

# One run of the program: the figures as "name value" lines in $1.
# With sound, the server's pid in $pulse_pid and the tones' phase measured too.
measure() {
  local out=$1
  export AMOBA_FRAME_LOG="$work/frames.log" AMOBA_AUDIO_LOG="$work/audio.log"
  rm -f "$AMOBA_FRAME_LOG" "$AMOBA_AUDIO_LOG"
  most_threads=0
  local start first
  start=$(now_ns)
  "$binary" >"$work/stdout" 2>"$work/stderr" &
  game_pid=$!
  wait_lines "^frame .* picture" 1
  first=$(grep -m1 "^frame .* picture" "$AMOBA_FRAME_LOG" | cut -d' ' -f2)
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name Dirmeg 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "bench-window: the window did not appear" >&2; exit 1; }
  count_threads
  {
    echo "first_frame_ms $(awk -v a="$start" -v b="$first" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')"
    # The opening screen waits for a key; then the menu.
    sleep 0.5
    key_seen space
    sleep 1
    if [ -z "$pulse_pid" ]; then
      # Idle: the menu waits, and once 5 silent seconds have passed, the sound device rests.
      sleep 4.5
      echo "idle_cpu $(cpu_percent "$game_pid" 4)"
      # Key to frame: "j" starts a game (the board), Esc leaves it (the menu), five times each.
      local keys_before
      keys_before=$(keys_seen)
      for _ in 1 2 3 4 5; do
        key_seen j
        sleep 0.6
        key_seen Escape
        sleep 0.6
      done
      echo "key_range $((keys_before + 1)) $(keys_seen)"
      # A game, waiting for the player's move.
      key_seen j
      sleep 1
      echo "game_cpu $(cpu_percent "$game_pid" 4)"
      key_seen Escape
      sleep 0.6
      # The demonstration: the computer against itself.
      key_seen d
      sleep 1
      echo "demo_cpu $(cpu_percent "$game_pid" 6)"
      key_seen space
      sleep 0.6
    else
      # Tones: a game with a few drops (the piece's fall sounds, and the computer's answer).
      key_seen j
      sleep 0.6
      local p0 p1 g0 g1 t0 t1
      p0=$(cpu_of "$pulse_pid")
      g0=$(cpu_of "$game_pid")
      t0=$(now_ns)
      for _ in 1 2 3; do
        key space
        sleep 0.3
        pactl list sink-inputs 2>/dev/null | grep -i "latency" >>"$work/pactl.txt" || true
        sleep 2.2
      done
      p1=$(cpu_of "$pulse_pid")
      g1=$(cpu_of "$game_pid")
      t1=$(now_ns)
      count_threads
      awk -v c="$((p1 - p0))" -v t="$((t1 - t0))" -v k="$ticks" \
        'BEGIN { printf "server_cpu %.2f\n", 100 * c / k / (t / 1e9) }'
      awk -v c="$((g1 - g0))" -v t="$((t1 - t0))" -v k="$ticks" \
        'BEGIN { printf "tones_cpu %.2f\n", 100 * c / k / (t / 1e9) }'
      key_seen Escape
      sleep 0.6
    fi
    echo "peak_memory_mib $(awk '/VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$game_pid/status")"
    count_threads
    echo "threads $most_threads"
  } >"$out"
  key Escape
  # xdotool presses a key of the focused window through the server's test extension and releases it the
  # same way only while the window still has the focus; the window is gone by then, so the release is
  # given here, or the next run's window would find Escape held down.
  xdotool keyup Escape 2>/dev/null || true
  wait "$game_pid" || true
  game_pid=""
  # The keys' latencies: each key of the range to the first frame after it.
  local range
  range=$(awk '$1 == "key_range" {print $2, $3}' "$out")
  if [ -n "$range" ]; then
    awk -v from="${range% *}" -v to="${range#* }" '
      $1 == "key" { k++; if (k >= from && k <= to) pending = $2; else pending = "" }
      $1 == "frame" && pending != "" { printf "key_ms %.2f\n", ($2 - pending) / 1e6; pending = "" }
    ' "$AMOBA_FRAME_LOG" >>"$out"
  fi
  if [ -s "$AMOBA_AUDIO_LOG" ]; then
    awk '/^rate/ { printf "rate %d\nbuffer %d\n", $2, $4 }
         /^summary/ { printf "handed_mean_ms %.2f\nhanded_max_ms %.2f\n", $5 / 1000, $7 / 1000 }' \
      "$AMOBA_AUDIO_LOG" >>"$out"
  fi
}

# The median (and with "p90", the 90th percentile) of the values named NAME in the files given.
stat_of() {
  local what=$1 name=$2
  shift 2
  awk -v name="$name" -v what="$what" '
    $1 == name { v[++n] = $2 }
    END {
      if (n == 0) { print "-"; exit }
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      if (what == "p90") { i = int(0.9 * n + 0.999999); if (i < 1) i = 1; print v[i] }
      else if (n % 2) print v[(n + 1) / 2]; else printf "%.2f\n", (v[n / 2] + v[n / 2 + 1]) / 2
    }' "$@"
}
count_of() { awk -v name="$2" '$1 == name { n++ } END { print n + 0 }' "${@:3}"; }

# The window, for each renderer measured.
renderers=(default)
[ -n "$previous" ] && renderers+=("$previous")
export SDL_AUDIODRIVER=dummy
for r in "${renderers[@]}"; do
  [ "$window_runs" -gt 0 ] || break
  for i in $(seq "$window_runs"); do
    if [ "$r" = default ]; then
      (unset SDL_RENDER_DRIVER; measure "$work/run-$r-$i.txt")
    else
      (export SDL_RENDER_DRIVER="$r"; measure "$work/run-$r-$i.txt")
    fi
  done
done

figures=(peak_memory_mib threads first_frame_ms idle_cpu demo_cpu game_cpu)
labels=("peak memory (MiB)" "threads" "first frame (ms)" "CPU idle (% of a core)" "CPU in the demo (%)"
        "CPU in a game (%)")
if [ "$window_runs" -gt 0 ]; then
  printf "The window, medians of %d runs each (key to frame over all runs' keys):\n" "$runs"
  printf "  %-28s" ""
  for r in "${renderers[@]}"; do printf " %14s" "$([ "$r" = default ] && echo "this build" || echo "$r")"; done
  [ -n "$previous" ] && printf " %10s" "ratio"
  printf "\n"
  row() {
    local label=$1 what=$2 name=$3
    printf "  %-28s" "$label"
    local vals=()
    for r in "${renderers[@]}"; do
      local v
      v=$(stat_of "$what" "$name" "$work"/run-"$r"-*.txt)
      vals+=("$v")
      printf " %14s" "$v"
    done
    if [ -n "$previous" ]; then
      awk -v a="${vals[0]}" -v b="${vals[1]}" 'BEGIN { if (a > 0 && b > 0) printf " %9.1fx", b / a; else printf " %10s", "-" }'
    fi
    printf "\n"
  }
  for i in "${!figures[@]}"; do row "${labels[$i]}" median "${figures[$i]}"; done
  row "key to frame, median (ms)" median key_ms
  row "key to frame, 90th pct (ms)" p90 key_ms
  printf "  %-28s" "keys measured"
  for r in "${renderers[@]}"; do printf " %14s" "$(count_of x key_ms "$work"/run-"$r"-*.txt)"; done
  printf "\n"
fi

# The sound through PulseAudio with a null sink, each way.
if [ -n "$ways" ]; then
  if ! command -v pulseaudio >/dev/null 2>&1 || ! command -v pactl >/dev/null 2>&1; then
    echo "bench-window: pulseaudio is not installed (scripts/install-deps.sh test); the sound is not measured" >&2
    exit 0
  fi
  mkdir -p "$work/pulse" "$work/home"
  export HOME="$work/home" XDG_RUNTIME_DIR="$work/pulse" PULSE_RUNTIME_PATH="$work/pulse"
  export PULSE_SERVER="unix:$work/pulse/native"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disallow-exit --log-target=file:"$work/pulse.log" \
    --load="module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1" \
    --load="module-null-sink sink_name=bench" --load="module-always-sink" >/dev/null 2>&1 &
  pulse_pid=$!
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl info >/dev/null 2>&1 || { echo "bench-window: PulseAudio did not start" >&2; exit 1; }
  pactl set-default-sink bench >/dev/null 2>&1 || true
  export SDL_AUDIODRIVER=pulseaudio
  echo
  echo "The sound through PulseAudio (a null sink), a game's tones, $runs runs each way:"
  printf "  %-12s %10s %14s %14s %16s %12s %12s %12s\n" way "ms buffered" "handed, mean" "handed, worst" \
    "server stream" "latency" "server CPU" "game CPU"
  for w in $ways; do
    rm -f "$work/pactl.txt"
    via=${w%%:*}
    b=""
    [ "$via" != "$w" ] && b=${w#*:}
    case "$via" in stream | sdl) ;; *) echo "bench-window: no such way '$w' (stream, stream:N, sdl:N)" >&2; exit 2 ;; esac
    for i in $(seq "$runs"); do
      (export AMOBA_AUDIO_BUFFER="$b" AMOBA_AUDIO_VIA="$via"; measure "$work/sound-$via-$b-$i.txt")
    done
    # The server's latency for the stream: its buffer and the sink's, as pactl reports them.
    stream=$(awk '/Buffer Latency/ { b += $3; nb++ } /Sink Latency/ { s += $3; ns++ }
                  /^[ \t]*Latency:/ { l += $2; nl++ }
                  END { if (nb > 0) printf "%.2f", b / nb / 1000 + (ns > 0 ? s / ns / 1000 : 0);
                        else if (nl > 0) printf "%.2f", l / nl / 1000; else print "-" }' "$work/pactl.txt" 2>/dev/null || echo "-")
    files=("$work"/sound-"$via"-"$b"-*.txt)
    rate=$(stat_of median rate "${files[@]}")
    buffer=$(stat_of median buffer "${files[@]}")
    mean=$(stat_of median handed_mean_ms "${files[@]}")
    worst=$(stat_of median handed_max_ms "${files[@]}")
    server=$(stat_of median server_cpu "${files[@]}")
    game=$(stat_of median tones_cpu "${files[@]}")
    total=$(awk -v w="$worst" -v s="$stream" 'BEGIN { if (w == "-" || s == "-") print "-"; else printf "%.1f", w + s }')
    printf "  %-12s %10s %11s ms %11s ms %13s ms %9s ms %11s %% %11s %%\n" "$w" \
      "$(awk -v b="$buffer" -v r="$rate" 'BEGIN { if (r > 0) printf "%.1f", 1000 * b / r; else print "-" }')" \
      "$mean" "$worst" "$stream" "$total" "$server" "$game"
  done
  printf "  %-12s %10s %14s %14s %16s %9s ms %11s %% %11s %%\n" "before" "5.3" "" "" "" "14.5" "13.2" "4.1"
  echo "  (latency: the worst hand-over plus the server's latency for the stream, the tone's delay to the sink;"
  echo "   before: SDL's device at 256 samples, as measured when the program's own stream came)"
fi

# A sound server that accepts and never reads (the server above, stopped): how often the program's sound
# thread and libpulse's wake while the demonstration's tones want sound and no stream comes.
if [ -n "$pulse_pid" ] && [ "${BENCH_MUTE:-1}" != 0 ]; then
  # Context switches so far of the program's threads named NAME (a pattern), summed.
  switches_of() {
    local name=$1 total=0 task n
    for task in /proc/"$game_pid"/task/*; do
      grep -qE "^($name)\$" "$task/comm" 2>/dev/null || continue
      n=$(awk '/ctxt_switches/ { s += $2 } END { print s + 0 }' "$task/status" 2>/dev/null || echo 0)
      total=$((total + n))
    done
    echo "$total"
  }
  echo
  echo "A mute sound server (accepts, never reads), the demonstration playing, $runs runs:"
  for i in $(seq "$runs"); do
    export AMOBA_FRAME_LOG="$work/frames.log" AMOBA_AUDIO_LOG="$work/audio.log"
    rm -f "$AMOBA_FRAME_LOG" "$AMOBA_AUDIO_LOG"
    kill -STOP "$pulse_pid"
    (unset AMOBA_AUDIO_VIA AMOBA_AUDIO_BUFFER; exec "$binary" >"$work/stdout" 2>"$work/stderr") &
    game_pid=$!
    wait_lines "^frame .* picture" 1
    window=""
    for _ in $(seq 200); do
      window=$(xdotool search --onlyvisible --name Dirmeg 2>/dev/null | head -n1 || true)
      [ -n "$window" ] && break
      sleep 0.1
    done
    [ -n "$window" ] || { echo "bench-window: the window did not appear" >&2; exit 1; }
    sleep 0.5
    key_seen space
    sleep 1
    key_seen d
    sleep 2
    s0=$(switches_of "amoba sound")
    l0=$(switches_of "threaded-ml")
    t0=$(now_ns)
    sleep 5
    s1=$(switches_of "amoba sound")
    l1=$(switches_of "threaded-ml")
    t1=$(now_ns)
    awk -v s="$((s1 - s0))" -v l="$((l1 - l0))" -v t="$((t1 - t0))" \
      'BEGIN { printf "mute_sound %.1f\nmute_libpulse %.1f\n", s / (t / 1e9), l / (t / 1e9) }' >"$work/mute-$i.txt"
    kill -CONT "$pulse_pid"
    key space
    sleep 0.6
    key Escape
    xdotool keyup Escape 2>/dev/null || true
    wait "$game_pid" || true
    game_pid=""
  done
  printf "  %-40s %10s\n" "the sound thread (wake-ups a second)" "$(stat_of median mute_sound "$work"/mute-*.txt)"
  printf "  %-40s %10s\n" "libpulse's threads (wake-ups a second)" "$(stat_of median mute_libpulse "$work"/mute-*.txt)"
fi
