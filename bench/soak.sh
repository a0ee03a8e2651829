#!/usr/bin/env bash
# Soak run: many games of the engine against itself, counting crashes, hangs,
# illegal moves and losses on time (tools/soak.cpp referees every game).
#
#   bench/soak.sh [xboard-games] [base-seconds] [console-games]
#
# Four batches, in this order:
#   1. xboard games between two copies of the release build, both clocks at
#      base-seconds (default 60 games at 8 s);
#   2. xboard games of the sanitizer build against the release build (a sixth
#      of batch 1, at least 4);
#   3. console self-play of the release build at 3 plies (default 100 games);
#   4. console self-play of the sanitizer build at 2 plies (a fifth of
#      batch 3, at least 4).
# Every game starts from a random opening of two to eight half-moves. The
# summary of each batch is printed; details of each failure go to
# $SOAK_LOG (default build-rel/soak-failures.log). Exit status 1 when any
# batch counted a failure.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
xboard_games=${1:-60}
base=${2:-8}
console_games=${3:-100}
rel=${SOAK_RELEASE_BUILD:-$root/build-rel}
asan=${SOAK_SANITIZE_BUILD:-$root/build-asan}
log=${SOAK_LOG:-$rel/soak-failures.log}
seed=${SOAK_SEED:-$(date +%s)}

cmake -S "$root" -B "$rel" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$rel" -j2 --target velmorant soak >/dev/null
cmake -S "$root" -B "$asan" -DCMAKE_BUILD_TYPE=Release -DVELMORANT_SANITIZE=ON >/dev/null
cmake --build "$asan" -j2 --target velmorant >/dev/null

soak=$rel/soak
: >"$log"
status=0
started=$(date +%s)
echo "soak: seed $seed, failures in $log"

run() {
    if ! "$soak" "$@" 2>>"$log"; then status=1; fi
}

asan_xboard=$((xboard_games / 6 > 4 ? xboard_games / 6 : 4))
asan_console=$((console_games / 5 > 4 ? console_games / 5 : 4))
run xboard "$rel/velmorant" "$rel/velmorant" "$xboard_games" "$base" "$seed"
run xboard "$asan/velmorant" "$rel/velmorant" "$asan_xboard" "$base" "$((seed + 1))"
run console "$rel/velmorant" "$console_games" 3 "$((seed + 2))"
run console "$asan/velmorant" "$asan_console" 2 "$((seed + 3))"

echo "soak: $(($(date +%s) - started)) s"
exit $status
