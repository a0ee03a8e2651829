#!/bin/sh
# The soak referee against engines with a fault put in their answers: each
# fault must be counted, and the engine as it is must pass. The faults sit
# in small filters between the engine and the referee.
#
#   soak_referee_test.sh <soak binary> <engine binary>
set -eu
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
soak=$(absolute "$1")
engine=$(absolute "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# A filter engine: the real one, its output passed line by line through
# the shell code given (which reads $line and prints what the referee sees).
filter() {
    cat >"$work/$1" <<SCRIPT
#!/bin/sh
"$engine" "\$@" | while IFS= read -r line; do
$2
done
SCRIPT
    chmod +x "$work/$1"
}
filter illegal-bestmove 'case $line in bestmove*) echo "bestmove a1a1" ;; *) printf "%s\n" "$line" ;; esac'
filter no-readyok 'case $line in readyok) ;; *) printf "%s\n" "$line" ;; esac'
filter double-bestmove 'printf "%s\n" "$line"; case $line in bestmove*) printf "%s\n" "$line" ;; esac'

# check NAME EXPECTED-STATUS PATTERN SOAK-ARGUMENTS...: the summary line
# must hold PATTERN.
check() {
    name=$1 expected=$2 pattern=$3
    shift 3
    status=0
    (cd "$work" && "$soak" "$@" >"$work/out" 2>/dev/null) || status=$?
    summary=$(tail -n 1 "$work/out")
    if [ "$status" -ne "$expected" ] || ! echo "$summary" | grep -q -- "$pattern"; then
        echo "FAIL $name: exit $status (wanted $expected): $summary"
        failed=1
    else
        echo "ok   $name: $summary"
    fi
}

check "sound engine, UCI analysis" 0 "crashes 0 hangs 0 illegal 0 lost-or-out-of-order 0" \
    analysis-uci "$engine" 2 5
check "sound engine, UCI games" 0 "games 2 .* hangs 0 illegal 0 time-losses 0 .* lost-or-out-of-order 0" \
    uci "$engine" "$engine" 2 1 0.02 ponder 5
check "sound engine, xboard analysis" 0 "crashes 0 hangs 0 illegal 0 lost-or-out-of-order 0" \
    analysis-xboard "$engine" 2 5
check "sound engine, xboard games" 0 "games 2 .* hangs 0 illegal 0 time-losses 0 .* lost-or-out-of-order 0" \
    xboard "$engine" "$engine" 2 1 5 --inc 0.02
check "illegal bestmove" 1 "illegal 1 " analysis-uci "$work/illegal-bestmove" 1 5
check "lost readyok" 1 "hangs 1 " analysis-uci "$work/no-readyok" 1 5
check "bestmove twice" 1 "lost-or-out-of-order 1 " analysis-uci "$work/double-bestmove" 1 5
check "bad arguments" 2 "" uci "$engine" "$engine" 2 1
exit $failed
