#!/usr/bin/env bash
# The wide soak: games through UCI with pondering and increments, xboard
# games with "hard", increments and moves per session, games from set-up
# positions that run long, and analysis sessions of both protocols, each
# batch refereed by tools/soak (see tools/soak.cpp for what is counted).
#
#   bench/soak_wide.sh [PERCENT]
#
# PERCENT scales every batch (default 100; at least 2 games or sessions a
# batch). At 100 the release batches hold 1200 games (300 through UCI, 340
# with pondering at 10+0.1, 440 with an increment, 380 from set-up
# positions) and 240 analysis sessions; then a smaller batch of each kind on
# the sanitizer build, against the release build where there are two
# engines.
#
# Time at 100, from a run at 4% on the 2-core machine shared with other
# work (per game or session there: R1 31 s, R2 23 s, R3 21 s, R4 27 s,
# R5 15 s, R6 30 s, console 0.4 s, analysis 6-7 s; sanitizer games 28 s
# and 45 s):
#   R1 uci ponder 10+0.1, random openings   160 games   ~85 min
#   R2 uci ponder 10+0.1, set-up positions   80 games   ~30 min
#   R3 uci 6 s, 20 moves per session         60 games   ~20 min
#   R4 xboard hard 10+0.1                   100 games   ~45 min
#   R5 xboard 5+0.1, set-up positions       100 games   ~25 min
#   R6 xboard 8 s, 40 moves per session     100 games   ~50 min
#   R7 console 3 plies                      600 games    ~4 min
#       (400 from random openings, 200 from set-up positions)
#   R8 UCI analysis                         120 sessions ~15 min
#   R9 xboard analysis                      120 sessions ~15 min
#   A1-A5 sanitizer build: uci ponder 10+0.1 (20), xboard hard 10+0.1 (10),
#       console (40), analysis of each protocol (15 each)   ~25 min
# In all about 5.5 hours. Every batch prints its summary line; the details of
# each failure go to $SOAK_LOG (default build-rel/soak-wide-failures.log).
# SOAK_VERBOSE=1 adds a line for every game of the two-engine batches.
# Exit status 1 when any batch counted a failure.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
percent=${1:-100}
rel=${SOAK_RELEASE_BUILD:-$root/build-rel}
asan=${SOAK_SANITIZE_BUILD:-$root/build-asan}
log=${SOAK_LOG:-$rel/soak-wide-failures.log}
seed=${SOAK_SEED:-$(date +%s)}
positions=$root/tools/soak_positions.epd
verbose=()
if [ -n "${SOAK_VERBOSE:-}" ]; then verbose=(--verbose); fi

cmake -S "$root" -B "$rel" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$rel" -j2 --target velmorant soak >/dev/null
cmake -S "$root" -B "$asan" -DCMAKE_BUILD_TYPE=Release -DVELMORANT_SANITIZE=ON >/dev/null
cmake --build "$asan" -j2 --target velmorant >/dev/null

soak=$rel/soak
engine=$rel/velmorant
sanitized=$asan/velmorant
: >"$log"
status=0
started=$(date +%s)
echo "soak-wide: seed $seed, ${percent}%, failures in $log"

# A batch's size at this scale.
n() {
    local size=$(($1 * percent / 100))
    echo $((size < 2 ? 2 : size))
}

batch=0
run() {
    local name=$1
    shift
    local begun
    begun=$(date +%s)
    batch=$((batch + 1))
    printf '%s: ' "$name"
    if ! "$soak" "$@" "$((seed + batch))" 2>>"$log"; then status=1; fi
    echo "    ($(($(date +%s) - begun)) s)"
}

run R1 uci "$engine" "$engine" "$(n 160)" 10 0.1 ponder "${verbose[@]}"
run R2 uci "$engine" "$engine" "$(n 80)" 10 0.1 ponder --positions "$positions" "${verbose[@]}"
run R3 uci "$engine" "$engine" "$(n 60)" 6 0 --mps 20 "${verbose[@]}"
run R4 xboard "$engine" "$engine" "$(n 100)" 10 --inc 0.1 --hard "${verbose[@]}"
run R5 xboard "$engine" "$engine" "$(n 100)" 5 --inc 0.1 --positions "$positions" "${verbose[@]}"
run R6 xboard "$engine" "$engine" "$(n 100)" 8 --mps 40 "${verbose[@]}"
run R7a console "$engine" "$(n 400)" 3
run R7b console "$engine" "$(n 200)" 3 --positions "$positions"
run R8 analysis-uci "$engine" "$(n 120)" --positions "$positions"
run R9 analysis-xboard "$engine" "$(n 120)" --positions "$positions"

run A1 uci "$sanitized" "$engine" "$(n 20)" 10 0.1 ponder "${verbose[@]}"
run A2 xboard "$sanitized" "$engine" "$(n 10)" 10 --inc 0.1 --hard "${verbose[@]}"
run A3 console "$sanitized" "$(n 40)" 2 --positions "$positions"
run A4 analysis-uci "$sanitized" "$(n 15)"
run A5 analysis-xboard "$sanitized" "$(n 15)"

echo "soak-wide: $(($(date +%s) - started)) s"
exit $status
