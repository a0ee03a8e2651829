#!/usr/bin/env bash
# Speed against the classical engines a user would pick instead: Velmorant,
# and HoiChess and Sjeng when installed, search the same positions for the
# same time in turn, each on one thread with its book off; then Velmorant,
# Sjeng and Stockfish (when installed) count perft. Prints each engine's
# figure and Velmorant's ratio to each peer.
#
# Search: nodes per CPU second. Every engine runs in a fresh process under
# the xboard protocol; the CPU time it has used is read from /proc when it
# says "go" and again as each thinking line arrives, and the figure is the
# node count of its last thinking line over the CPU time it had spent by
# then. Start-up (books, table clearing) is outside the measurement, and a
# machine shared with other work does not lower the figure.
# Perft: leaves per CPU second of the whole command, user plus system time.
#
# Nothing is installed here; on Debian the peers are
#     apt-get install hoichess sjeng stockfish
#
# usage: bench/versus.sh [seconds] [runs] [build-dir]
#        (defaults: 10 s a position, 1 run of each search and perft, whose
#        median is taken; build-release beside this script's repo)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-10}"
runs="${2:-1}"
build="${3:-$root/build-release}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target velmorant perft >/dev/null
build="$(cd "$build" && pwd)"  # the engines run from a scratch directory

ticks_per_second="$(getconf CLK_TCK)"

# The engines log and learn into the working directory and the home
# directory: give them scratch ones.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work"

# A peer's program, from the PATH or Debian's games directory; empty when
# it is not installed.
find_engine() {
    command -v "$1" 2>/dev/null || { [[ -x "/usr/games/$1" ]] && echo "/usr/games/$1"; } || true
}
hoichess="$(find_engine hoichess)"
sjeng="$(find_engine sjeng)"
stockfish="$(find_engine stockfish)"

# name | FEN. The start position, Kiwipete and the six positions of
# benchmark suite 1.
positions=(
    "start|rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
    "kiwipete|r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
    "bench1|3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - - 0 1"
    "bench2|rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq - 0 1"
    "bench3|4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - - 0 1"
    "bench4|r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - - 0 1"
    "bench5|2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b - - 0 1"
    "bench6|r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq - 0 1"
)

# name | FEN | depth
perft_positions=(
    "start|rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1|6"
    "kiwipete|r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1|5"
)

# The median of the numbers given as arguments.
median() {
    printf "%s\n" "$@" | sort -g | awk '{ v[NR] = $1 } END {
        if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# --- Search ------------------------------------------------------------------

# The CPU ticks (user plus system) a process has used.
cpu_ticks() {
    local stat
    stat="$(<"/proc/$1/stat")"
    stat="${stat##*) }"  # the fields after the command name
    local -a field
    read -r -a field <<<"$stat"
    echo $((field[11] + field[12]))
}

# Waits until a process sleeps on its input and its CPU time stands still:
# it has read and carried out everything sent so far.
wait_idle() {
    local pid="$1" last now state
    last="$(cpu_ticks "$pid")"
    for _ in $(seq 200); do
        sleep 0.05
        state="$(awk '{ sub(/.*\) /, ""); print $1 }' "/proc/$pid/stat")"
        now="$(cpu_ticks "$pid")"
        if [[ "$state" == S && "$now" == "$last" ]]; then return 0; fi
        last="$now"
    done
}

# The setup commands each engine is sent before "go".
engine_setup() {
    local engine="$1" fen="$2"
    case "$engine" in
        velmorant) printf 'new\nforce\nbk\nsetboard %s\nst %s\npost\n' "$fen" "$seconds" ;;
        hoichess)
            printf 'xboard\nprotover 2\ncores 1\nhash size 32M\npawnhash size 4M\n'
            printf 'evalcache size 4M\nnew\nforce\nsetboard %s\nst %s\npost\n' "$fen" "$seconds"
            ;;
        sjeng) printf 'xboard\nnew\nforce\neasy\nsetboard %s\nst %s\npost\n' "$fen" "$seconds" ;;
    esac
}

# Searches one position for the given time; prints "nodes ticks" of the
# last thinking line, or nothing when the engine gave none.
search_speed() {
    local engine="$1" fen="$2"
    local -a command
    case "$engine" in
        velmorant) command=("$build/velmorant" xboard) ;;
        hoichess) command=("$hoichess" --norc) ;;  # without the rc file: no book
        sjeng) command=("$sjeng") ;;                # Debian's Sjeng has no book
    esac

    coproc ENGINE { cd "$work" && exec "${command[@]}" 2>/dev/null; }
    local pid="$ENGINE_PID" from_engine to_engine
    exec {from_engine}<&"${ENGINE[0]}" {to_engine}>&"${ENGINE[1]}"

    engine_setup "$engine" "$fen" >&"$to_engine"
    wait_idle "$pid"
    local start nodes="" ticks="" line
    start="$(cpu_ticks "$pid")"
    printf 'go\n' >&"$to_engine"
    local limit=$((seconds * 3 + 30))
    while IFS= read -r -t "$limit" line <&"$from_engine"; do
        if [[ "$line" =~ ^\ *[0-9]+\ +-?[0-9]+\ +[0-9]+\ +([0-9]+)\  ]]; then
            ticks=$(($(cpu_ticks "$pid") - start))
            nodes="${BASH_REMATCH[1]}"
        elif [[ "$line" =~ ^move\  || "$line" =~ ^[0-9]+\.\ \.\.\.\  ]]; then
            break
        fi
    done
    printf 'quit\n' >&"$to_engine" 2>/dev/null || true
    exec {to_engine}>&- {from_engine}<&-
    # An engine that does not leave on "quit" is stopped.
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if [[ -n "$nodes" && "$ticks" -gt 0 ]]; then echo "$nodes $ticks"; fi
}

engines=(velmorant)
[[ -n "$hoichess" ]] && engines+=(hoichess)
[[ -n "$sjeng" ]] && engines+=(sjeng)

echo "Search: ${seconds} s a position, nodes per CPU second, median of $runs"
header="$(printf "  %-9s" position)"
for engine in "${engines[@]}"; do header+="$(printf " %12s" "$engine")"; done
for engine in "${engines[@]:1}"; do header+="$(printf " %12s" "vs $engine")"; done
echo "$header"

# Velmorant's ratio to a peer: "-" when either figure is missing.
ratio() {
    if [[ -z "$1" || -z "$2" || "$2" == 0 ]]; then echo "-"; else
        awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; fi
}

for entry in "${positions[@]}"; do
    IFS='|' read -r name fen <<<"$entry"
    declare -A speed=() samples=()
    row="$(printf "  %-9s" "$name")"
    for ((run = 1; run <= runs; run++)); do
        for engine in "${engines[@]}"; do
            result="$(search_speed "$engine" "$fen")"
            if [[ -n "$result" ]]; then
                read -r nodes ticks <<<"$result"
                samples[$engine]="${samples[$engine]:-} $((nodes * ticks_per_second / ticks))"
            fi
        done
    done
    for engine in "${engines[@]}"; do
        speed[$engine]=""
        # shellcheck disable=SC2086
        if [[ -n "${samples[$engine]:-}" ]]; then
            speed[$engine]="$(median ${samples[$engine]} | cut -d. -f1)"
        fi
        row+="$(printf " %12s" "${speed[$engine]:--}")"
    done
    for engine in "${engines[@]:1}"; do
        row+="$(printf " %12s" "$(ratio "${speed[velmorant]}" "${speed[$engine]}")")"
    done
    echo "$row"
done
echo

# --- Perft -------------------------------------------------------------------

# Runs one engine's perft as a whole command; prints "leaves cpu-seconds".
perft_speed() {
    local engine="$1" fen="$2" depth="$3" out="$work/perft.out" times="$work/perft.time"
    local TIMEFORMAT='%3U %3S'
    {
        time case "$engine" in
            velmorant) "$build/perft" "$fen" "$depth" ;;
            sjeng) printf 'new\nsetboard %s\nperft %s\nquit\n' "$fen" "$depth" | "$sjeng" ;;
            stockfish) printf 'position fen %s\ngo perft %s\n' "$fen" "$depth" | "$stockfish" ;;
        esac >"$out" 2>/dev/null
    } 2>"$times"
    local leaves
    leaves="$(sed -n 's/^Nodes searched: //p; s/^.*Raw nodes for depth [0-9]*: //p' "$out" | tail -1)"
    awk -v leaves="$leaves" '{ printf "%s %.3f\n", leaves, $1 + $2 }' "$times"
}

perft_engines=(velmorant)
[[ -n "$sjeng" ]] && perft_engines+=(sjeng)
[[ -n "$stockfish" ]] && perft_engines+=(stockfish)

echo "Perft: leaves per CPU second of the whole command, median of $runs"
header="$(printf "  %-9s %5s %10s" position depth leaves)"
for engine in "${perft_engines[@]}"; do header+="$(printf " %12s" "$engine")"; done
for engine in "${perft_engines[@]:1}"; do header+="$(printf " %12s" "vs $engine")"; done
echo "$header"
status=0
for entry in "${perft_positions[@]}"; do
    IFS='|' read -r name fen depth <<<"$entry"
    declare -A cpu=() count=()
    for ((run = 1; run <= runs; run++)); do
        for engine in "${perft_engines[@]}"; do
            read -r leaves secs <<<"$(perft_speed "$engine" "$fen" "$depth")"
            count[$engine]="$leaves"
            cpu[$engine]="${cpu[$engine]:-} $secs"
        done
    done
    row="$(printf "  %-9s %5s %10s" "$name" "$depth" "${count[velmorant]}")"
    declare -A rate=()
    for engine in "${perft_engines[@]}"; do
        # shellcheck disable=SC2086
        secs="$(median ${cpu[$engine]})"
        rate[$engine]="$(awk -v n="${count[$engine]}" -v s="$secs" \
            'BEGIN { if (s > 0) printf "%d", n / s }')"
        row+="$(printf " %12s" "${rate[$engine]:--}")"
        if [[ "${count[$engine]}" != "${count[velmorant]}" ]]; then
            echo "  $engine counted ${count[$engine]:-nothing}, Velmorant ${count[velmorant]}"
            status=1
        fi
    done
    for engine in "${perft_engines[@]:1}"; do
        row+="$(printf " %12s" "$(ratio "${rate[velmorant]}" "${rate[$engine]}")")"
    done
    echo "$row"
done
exit $status
