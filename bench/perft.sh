#!/usr/bin/env bash
# Perft speed: runs the reference positions to their deepest published depth
# on a Release build, with the classical core and with the strong core, and
# prints nodes, seconds and nodes per second for each, checking every count
# against its known value. Both cores play every move but those of the last
# half-move, which they count with a legality test.
#
# usage: bench/perft.sh [build-dir]   (default: build-release beside this script's repo)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-release}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target perft >/dev/null

# name | FEN | depth | expected nodes
positions=(
  "start|rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -|6|119060324"
  "kiwipete|r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -|5|193690690"
  "position3|8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -|6|11030083"
  "position4|r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -|5|15833292"
  "position5|rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -|4|2103487"
  "position6|r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -|4|3894594"
)

status=0
printf "%-10s %-9s %5s %12s %8s %14s  %s\n" position core depth nodes seconds "nodes/second" check
for entry in "${positions[@]}"; do
  IFS='|' read -r name fen depth expected <<<"$entry"
  for core in classical strong; do
    flag=()
    if [[ "$core" == strong ]]; then flag=(-strong); fi
    out="$("$build/perft" "${flag[@]}" "$fen" "$depth")"
    nodes="$(sed -n 's/^Nodes searched: //p' <<<"$out")"
    seconds="$(sed -n 's/^Time: \([0-9.]*\) s, .*/\1/p' <<<"$out")"
    speed="$(sed -n 's/^Time: .* s, \([0-9]*\) nodes per second/\1/p' <<<"$out")"
    check=ok
    if [[ "$nodes" != "$expected" ]]; then check="WRONG (expected $expected)"; status=1; fi
    printf "%-10s %-9s %5s %12s %8s %14s  %s\n" "$name" "$core" "$depth" "$nodes" "$seconds" "$speed" "$check"
  done
done
exit $status
