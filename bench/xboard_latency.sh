#!/usr/bin/env bash
# xboard answer times: how soon the engine answers a GUI of protocol version
# 2 while it searches. Over several rounds each, the time from sending a line
# to its answer:
#   ?          during a search of "st 1000"                    -> move
#   .          during analysis                                 -> stat01
#   ping       while pondering                                 -> pong
#   reply      the expected reply, after a second of pondering
#              on a clock that leaves under a second a move    -> move
#   exit+ping  during analysis (leaving it)                    -> pong
# and the minimum, median and maximum of each, in milliseconds.
#
# usage: bench/xboard_latency.sh [rounds] [build-dir]
#        (defaults: 10 rounds, build-release beside this script's repo)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-10}"
build="${2:-$root/build-release}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target velmorant >/dev/null
build="$(cd "$build" && pwd)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$root/data/opening.epd" "$work/"

# A quiet middle game that no book knows.
fen="2r3k1/pp3pp1/4p2p/3n4/3P4/P4N2/1P3PPP/2R3K1 w - - 0 25"

clock() { local _now=$EPOCHREALTIME; printf -v "$1" '%d' "$((10#${_now/./}))"; }
ms() { printf '%d.%d' $(($1 / 1000)) $(($1 % 1000 / 100)); }

start_engine() {
  coproc ENGINE { cd "$work" && exec "$build/velmorant" xboard; }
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
finish_engine() {
  send quit
  while IFS= read -r -t 30 -u "$OUT" LINE; do :; done
  exec {IN}>&- {OUT}<&-
  wait "$PID" 2>/dev/null || true
}

declare -A times
# Sends $1 0.2 to 0.6 s from now and waits for a line starting with $2;
# the time goes under the name $3.
measure() {
  local command=$1 answer=$2 name=$3 t0 t1
  sleep "0.$((2 + RANDOM % 5))"
  clock t0
  send "$command"
  await "$answer"
  clock t1
  times[$name]+="$(ms $((t1 - t0))) "
}

for ((round = 1; round <= rounds; round++)); do
  start_engine
  send xboard
  send "protover 2"
  await feature
  send post

  # "?" during a long fixed-time search.
  send new
  send "st 1000"
  send "setboard $fen"
  send go
  await "3 "
  measure "?" "move " "?"

  # "." and "exit" during analysis.
  send force
  send "setboard $fen"
  send analyze
  await "3 "
  measure . stat01 .
  clock t0
  send exit
  send "ping 1"
  await "pong 1"
  clock t1
  times[exit]+="$(ms $((t1 - t0))) "

  # Pondering: a ping, then the expected reply on a short clock.
  send new
  send hard
  send "level 0 10 0"
  send "setboard $fen"
  send "time 60000"
  send "otim 60000"
  send go
  await "move "
  send hint
  await "Hint: "
  reply=${LINE#Hint: }
  measure "ping 2" "pong 2" ping
  sleep 1
  send "time 50"
  send "otim 60000"
  measure "$reply" "move " reply
  send easy
  finish_engine
done

echo "Answer times over $rounds rounds (ms): min median max"
for name in "?" . exit ping reply; do
  # shellcheck disable=SC2086
  printf '%s\n' ${times[$name]} | sort -g | awk -v name="$name" '
    { v[NR] = $1 }
    END { printf "  %-6s %6.1f %6.1f %6.1f\n", name, v[1], v[int((NR + 1) / 2)], v[NR] }'
done
