#!/usr/bin/env bash
# Plays Velmorant against Fairy-Max inside the real xboard GUI (under Xvfb,
# two-machines match mode), saves the games as PGN and checks them: every
# game must end with a result, and none by an illegal move, a crash or a
# lost connection.
#
#   tools/xboard_match.sh [games] [seconds-per-game] [build-dir] [ponder] [increment]
#
# With "ponder" xboard's -ponder is on: both engines think on the opponent's
# time. The increment is in seconds per move (0 by default).
set -euo pipefail

games=${1:-2}
seconds=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${3:-$root/build}
[ -n "$build" ] || build=$root/build
# Said either way: xboard otherwise takes it from the settings it saved last.
ponder=(-xponder)
[ "${4:-}" = ponder ] && ponder=(-ponder)
increment=${5:-0}

# Debian's xboard, Fairy-Max and a virtual X server, when missing.
need=()
[ -x /usr/games/xboard ] || need+=(xboard)
[ -x /usr/games/fairymax ] || need+=(fairymax)
command -v Xvfb >/dev/null || need+=(xvfb)
if [ ${#need[@]} -gt 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi

cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j2 --target velmorant >/dev/null

work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$build/velmorant" "$root/data/opening.epd" "$work/"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1

# xboard's time control is minutes:seconds for the whole game.
tc="0:$(printf '%02d' "$seconds")"
limit=$((games * (2 * seconds + 90) + 60))
DISPLAY=$display timeout "$limit" /usr/games/xboard -noGUI \
    -fcp "./velmorant xboard" -fd "$work" -scp /usr/games/fairymax -sd "$work" \
    -matchGames "$games" -tc "$tc" -inc "$increment" -mps 0 -autoCallFlag true "${ponder[@]}" \
    -popupExitMessage false -saveSettingsOnExit false -saveGameFile "$work/match.pgn" \
    -debug -nameOfDebugFile "$work/xboard.debug" >"$work/xboard.out" 2>&1 || {
    echo "xboard did not finish the match (status $?)"
    exit 1
}

pgn="$work/match.pgn"
[ -s "$pgn" ] || { echo "no games were saved"; exit 1; }
cp "$pgn" "${VELMORANT_PGN_OUT:-/dev/null}" 2>/dev/null || true

played=$(grep -c '^\[Result ' "$pgn" || true)
decided=$(grep -cE '^\[Result "(1-0|0-1|1/2-1/2)"\]' "$pgn" || true)
echo "games played: $played of $games, finished with a result: $decided"
grep -E '^\[(White|Black|Result) ' "$pgn" | paste - - - | sed 's/\[//g; s/\]//g'
grep -E '\{[^}]*\} *(1-0|0-1|1/2-1/2|\*) *$' "$pgn" || true

status=0
[ "$played" -eq "$games" ] || { echo "FAIL: expected $games games"; status=1; }
[ "$decided" -eq "$played" ] || { echo "FAIL: a game ended without a result"; status=1; }
if grep -qiE 'illegal|crash|connection|terminated|exited|abort' "$pgn"; then
    echo "FAIL: a game ended by an illegal move, a crash or a lost connection"
    status=1
fi
# The engine must answer the protocol-2 handshake with its features.
grep -q 'feature myname="Velmorant [0-9]' "$work/xboard.debug" ||
    { echo "FAIL: no feature list in xboard's log"; status=1; }
# Illegal moves, time losses and engines that stopped answering, counted.
illegal=$(grep -ciE 'illegal' "$pgn" || true)
forfeits=$(grep -ciE 'on time|forfeit' "$pgn" || true)
echo "illegal moves: $illegal, time losses: $forfeits"
# A time loss fails the match when Velmorant lost it. Fairy-Max now and then
# never answers its first move with pondering on (seen with earlier builds of
# Velmorant too); that loss is shown, not held against Velmorant.
own_forfeits=$(awk '
    /^\[White / { white = $0 }
    /^\[Black / { black = $0 }
    /(White|Black) wins on time/ {
        loser = /White wins/ ? black : white
        if (loser ~ /Velmorant/) n++
    }
    END { print n + 0 }' "$pgn")
[ "$own_forfeits" -eq 0 ] || { echo "FAIL: Velmorant lost a game on time"; status=1; }
[ "$forfeits" -eq "$own_forfeits" ] || echo "note: the opponent lost on time"
# With pondering on, Velmorant must have been asked to ponder.
if [ "${ponder[0]}" = -ponder ]; then
    grep -qE '>first *: *hard' "$work/xboard.debug" ||
        { echo "FAIL: xboard never sent hard to Velmorant"; status=1; }
fi
# A failed match shows how its games ended: the last moves with the times
# xboard took for them, and the clocks it last gave Velmorant.
if [ $status -ne 0 ]; then
    echo "--- the end of each game"
    awk '/^\[Round/ { round = $0 } /^$/ { next } !/^\[/ { last[round] = last[round] "\n" $0 }
         END { for (r in last) { n = split(last[r], lines, "\n"); print r;
               for (i = (n > 6 ? n - 5 : 1); i <= n; i++) if (lines[i] != "") print lines[i] } }' "$pgn"
    echo "--- the last clocks xboard gave Velmorant in each game (centiseconds)"
    awk '/>first : time / { clocks = clocks " " $5; if (++n > 12) sub(/^ [^ ]+/, "", clocks) }
         /^GameEnds\([0-9]+, [^(]/ { print "game " ++game ":" clocks " (" $0 ")"; clocks = ""; n = 0 }' \
        "$work/xboard.debug"
fi
exit $status
