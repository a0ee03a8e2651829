#!/bin/sh
# The soak referee's games and analysis sessions with the strong core
# searching: against the classical core under UCI (with pondering) and under
# xboard (thinking on the opponent's time), and alone in analysis. Every
# move, clock and answer is checked as for the classical core.
#
#   soak_strong_test.sh <soak binary> <engine binary>
set -eu
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
soak=$(absolute "$1")
engine=$(absolute "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# The engine with the strong core chosen on its command line.
cat >"$work/strong" <<SCRIPT
#!/bin/sh
exec "$engine" strong "\$@"
SCRIPT
chmod +x "$work/strong"

# check NAME PATTERN SOAK-ARGUMENTS...: the run passes and its summary line
# holds PATTERN.
check() {
    name=$1 pattern=$2
    shift 2
    status=0
    (cd "$work" && "$soak" "$@" >"$work/out" 2>/dev/null) || status=$?
    summary=$(tail -n 1 "$work/out")
    if [ "$status" -ne 0 ] || ! echo "$summary" | grep -q -- "$pattern"; then
        echo "FAIL $name: exit $status: $summary"
        failed=1
    else
        echo "ok   $name: $summary"
    fi
}

check "strong against classical, UCI games" "games 2 .* hangs 0 illegal 0 time-losses 0 .* lost-or-out-of-order 0" \
    uci "$work/strong" "$engine" 2 1 0.02 ponder 5
check "strong against classical, xboard games" "games 2 .* hangs 0 illegal 0 time-losses 0 .* lost-or-out-of-order 0" \
    xboard "$work/strong" "$engine" 2 1 5 --inc 0.02 --hard
check "strong, UCI analysis" "crashes 0 hangs 0 illegal 0 lost-or-out-of-order 0" \
    analysis-uci "$work/strong" 2 5
check "strong, xboard analysis" "crashes 0 hangs 0 illegal 0 lost-or-out-of-order 0" \
    analysis-xboard "$work/strong" 2 5
exit $failed
