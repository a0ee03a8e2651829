#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a given time, after replaying
# every saved crash input of fuzz/regressions/<target>/.
#
#   tools/fuzz.sh [seconds-per-target] [target ...]
#
# Targets: position, commands, uci, xboard, book, testsuite, and uci-strong and
# xboard-strong, the two protocol streams with the strong core searching,
# from the same seeds and saved inputs (all by default). New inputs
# go to a work corpus beside the committed seeds, so long runs build on each
# other: $FUZZ_WORK (default build-fuzz/work). $FUZZ_FLAGS adds libFuzzer
# flags (for a long run past a known fault: "-fork=1 -ignore_crashes=1").
# Seconds fuzzed per target are
# added up in $FUZZ_WORK/seconds.log. A crash stops the script with status 1
# and names the input; copy it into fuzz/regressions/<target>/ once it is
# understood, so that it is replayed on every run.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(position commands uci xboard book testsuite uci-strong xboard-strong)
build=${FUZZ_BUILD:-$root/build-fuzz}
work=${FUZZ_WORK:-$build/work}

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j2 >/dev/null

# Longest input and time for one input, per target: the command stream plays
# whole games, the protocol streams carry lines of several thousand
# characters, the suite searches every line.
max_len() {
    case $1 in
        position) echo 256 ;;
        commands) echo 4096 ;;
        uci | xboard | uci-strong | xboard-strong) echo 16384 ;;
        *) echo 2048 ;;
    esac
}

# Longest time for one input before it counts as a hang. An input of the
# GUI streams may restart an analysis or a search on the opponent's time
# after each of its lines, dozens of searches under the sanitizers (ten
# seconds of CPU seen, three times that on a loaded machine); a hang never
# ends.
unit_timeout() {
    case $1 in
        uci | xboard | uci-strong | xboard-strong) echo 180 ;;
        *) echo 30 ;;
    esac
}

status=0
for target in "${targets[@]}"; do
    program=$build/fuzz_${target//-/_}
    base=${target%-strong}
    seeds=$root/fuzz/corpus/$base
    corpus=$work/corpus/$target
    artifacts=$work/artifacts/$target
    mkdir -p "$corpus" "$artifacts"
    [ -x "$program" ] || { echo "no fuzz target $target" >&2; exit 2; }

    # 1. Every crash input found so far must run clean now.
    regressions=("$root/fuzz/regressions/$base"/*)
    [ "$base" = "$target" ] || regressions+=("$root/fuzz/regressions/$target"/*)
    # A pattern that matched nothing stays as written.
    existing=()
    for input in "${regressions[@]}"; do [ -e "$input" ] && existing+=("$input"); done
    if [ ${#existing[@]} -gt 0 ]; then
        if ! "$program" -timeout=60 "${existing[@]}" >"$work/$target-regressions.log" 2>&1; then
            echo "$target: a saved crash input fails again, see $work/$target-regressions.log"
            status=1
            continue
        fi
    fi

    # 2. Fuzz from the work corpus and the committed seeds.
    log=$work/$target.log
    started=$(date +%s)
    if "$program" -max_total_time="$seconds" -timeout="$(unit_timeout "$target")" -max_len="$(max_len "$target")" \
        -artifact_prefix="$artifacts/" -print_final_stats=1 ${FUZZ_FLAGS:-} "$corpus" "$seeds" \
        >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        # Fork mode prints no final stats; its last status line has the count.
        [ -n "$runs" ] || runs=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
        echo "$target: ${runs:-?} inputs in $(($(date +%s) - started)) s, no finding"
    else
        echo "$target: FINDING, see $log"
        ls "$artifacts"
        status=1
    fi
    echo "$target $(($(date +%s) - started))" >>"$work/seconds.log"
done
exit $status
