#!/usr/bin/env bash
# Makes tools/openings.epd, the balanced opening positions of the match
# runner: the distinct eight-ply lines of Scid's ECO file (Debian's
# scid-data), each extended by one or two random legal half-moves, kept
# where Stockfish (Debian's stockfish, one thread) at a fixed depth scores
# them within 50 centipawns. Stockfish only measures the balance.
#
#   tools/make_openings.sh [depth] [tries-per-line] [seed] [build-dir]
#
# Depth 10, five tries a line and seed 1 by default (about ten minutes on
# a busy two-core machine).
set -euo pipefail

depth=${1:-10}
tries=${2:-5}
seed=${3:-1}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${4:-$root/build}

need=()
[ -f /usr/share/scid/data/scid.eco ] || need+=(scid-data)
[ -x /usr/games/stockfish ] || need+=(stockfish)
if [ ${#need[@]} -gt 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi

cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j2 --target openings >/dev/null

out=$root/tools/openings.epd
"$build/openings" /usr/share/scid/data/scid.eco /usr/games/stockfish "$depth" "$tries" "$seed" \
    >"$out.tmp"
mv "$out.tmp" "$out"
echo "$(grep -vc '^#' "$out") positions in $out"
