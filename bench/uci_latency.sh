#!/usr/bin/env bash
# UCI answer times: how soon the engine answers a GUI while it searches.
# First a transcript of one session (an endless search of the start position
# with a "position" line, "isready" and "quit" sent during it), every line
# stamped with the milliseconds since "go"; then, over several rounds each,
# the time from sending a line to its answer:
#   isready    during "go infinite"  -> readyok
#   stop       during "go infinite"  -> bestmove
#   ponderhit  during "go ponder" with no time left on the clock -> bestmove
#   quit       during "go infinite"  -> bestmove, and the end of the output
# and the minimum, median and maximum of each, in milliseconds.
#
# usage: bench/uci_latency.sh [rounds] [build-dir]
#        (defaults: 20 rounds, build-release beside this script's repo)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-20}"
build="${2:-$root/build-release}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target velmorant >/dev/null
build="$(cd "$build" && pwd)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$root/data/opening.epd" "$work/"

# The time is read from the shell's own clock, in microseconds, into a
# variable: nothing is started to read it, so nothing delays a line.
clock() { local _now=$EPOCHREALTIME; printf -v "$1" '%d' "$((10#${_now/./}))"; }
# Microseconds as milliseconds to a tenth.
ms() {
  local sign="" us=$1
  ((us < 0)) && sign=- && us=$((-us))
  printf '%s%d.%d' "$sign" $((us / 1000)) $((us % 1000 / 100))
}

# Starts an engine; the GUI writes to $IN and reads $OUT.
start_engine() {
  coproc ENGINE { cd "$work" && exec "$build/velmorant"; }
  exec {IN}>&"${ENGINE[1]}" {OUT}<&"${ENGINE[0]}"
  PID=$ENGINE_PID
}
send() { printf '%s\n' "$1" >&"$IN"; }
# Reads lines until one starts with $1 (kept in LINE); fails after 30 s.
await() {
  while IFS= read -r -t 30 -u "$OUT" LINE; do
    [[ $LINE == "$1"* ]] && return 0
  done
  echo "no answer starting with '$1'" >&2
  exit 1
}
# Reads to the end of the engine's output, then lets it go.
await_end() {
  while IFS= read -r -t 30 -u "$OUT" LINE; do :; done
  finish_engine
}
finish_engine() {
  exec {IN}>&- {OUT}<&-
  wait "$PID" 2>/dev/null || true
}
handshake() {
  send uci
  await uciok
  send "setoption name OwnBook value false"
  send isready
  await readyok
}

# --- The transcript ----------------------------------------------------------
# A reader in the background stamps each line of the engine as it comes; the
# GUI's lines are stamped as they are sent. Both go to files, merged at the
# end.
start_engine
(while IFS= read -r -u "$OUT" LINE; do
  clock t
  printf '%s < %s\n' "$t" "$LINE"
done) >"$work/heard" &
reader=$!
say() {
  local t
  clock t
  send "$1"
  printf '%s > %s\n' "$t" "$1" >>"$work/said"
}
say uci
sleep 0.5
say "position startpos"
say "go infinite"
sleep 1.2
say "position startpos moves e2e4 e7e5"
say isready
sleep 0.3
say quit
wait "$reader"
clock exited
wait "$PID" 2>/dev/null || true
exec {IN}>&- {OUT}<&-

go=$(awk '$3 == "go" { print $1 }' "$work/said")
from=$(awk '$3 == "position" { print $1; exit }' "$work/said")
echo "Transcript from the first position line on: '>' the GUI's lines, '<' the engine's, ms since go"
sort -n -s -k1,1 "$work/said" "$work/heard" | while read -r t rest; do
  ((t >= from)) && printf '%8s %s\n' "$(ms $((t - go)))" "$rest"
done
asked=$(awk '$3 == "isready" { print $1 }' "$work/said")
ready=$(awk '$3 == "readyok" { print $1 }' "$work/heard")
quit=$(awk '$3 == "quit" { print $1 }' "$work/said")
echo "readyok came $(ms $((ready - asked))) ms after isready;" \
  "the engine's output ended $(ms $((exited - quit))) ms after quit"
echo

# --- Answer times over several rounds ----------------------------------------
declare -A times
# One round of a command sent 0.2 to 0.6 s into a search: the search begins
# with $1, $2 is sent, $3 starts the answer awaited. Leaves t0 at the send.
measure() {
  local go=$1 command=$2 answer=$3 t1
  send "position startpos moves d2d4"
  send "$go"
  await "info depth"
  sleep "0.$((2 + RANDOM % 5))"
  clock t0
  send "$command"
  await "$answer"
  clock t1
  times[$command]+="$(ms $((t1 - t0))) "
}
for ((round = 1; round <= rounds; round++)); do
  start_engine
  handshake
  measure "go infinite" isready readyok
  send stop
  await bestmove
  measure "go infinite" stop bestmove
  measure "go ponder wtime 0 btime 0" ponderhit bestmove
  measure "go infinite" quit bestmove
  # After its last word the engine leaves: the end of its output.
  await_end
  clock t2
  times[exit]+="$(ms $((t2 - t0))) "
done

echo "Answer times over $rounds rounds (ms): min median max"
echo "(quit: until bestmove; exit: from quit until the engine's output ended)"
for command in isready stop ponderhit quit exit; do
  # shellcheck disable=SC2086
  printf '%s\n' ${times[$command]} | sort -g | awk -v name="$command" '
    { v[NR] = $1 }
    END { printf "  %-10s %6.1f %6.1f %6.1f\n", name, v[1], v[int((NR + 1) / 2)], v[NR] }'
done
