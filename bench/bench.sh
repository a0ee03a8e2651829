#!/usr/bin/env bash
# Engine speed: builds the Release binary, runs benchmark suite 1 at a fixed
# depth and the perft reference positions several times each, and prints the
# nodes, the median time and the nodes per second at that median. The node
# total of suite 1 is the bench signature; it must not differ between runs.
#
# usage: bench/bench.sh [runs] [depth] [build-dir]
#        (defaults: 5 runs, depth 7, build-release beside this script's repo)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-5}"
depth="${2:-7}"
build="${3:-$root/build-release}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target velmorant perft >/dev/null

# The median of the numbers given as arguments.
median() {
  printf "%s\n" "$@" | sort -g | awk '{ v[NR] = $1 } END {
    if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The engine writes its logs into the working directory: run it in a scratch
# one that holds only the book.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$root/data/opening.epd" "$work/"

# --- Suite 1 at a fixed depth ------------------------------------------------
times=()
signature=""
status=0
for ((run = 1; run <= runs; run++)); do
  out="$(cd "$work" && "$build/velmorant" -bench -fd "$depth")"
  cs="$(sed -n 's/^Time for benchmark = //p' <<<"$out")"
  interior="$(sed -n 's/^Nodes searched = //p' <<<"$out")"
  leaves="$(sed -n 's/^Leaf Nodes searched = //p' <<<"$out")"
  total=$((interior + leaves))
  if [[ -z "$signature" ]]; then
    signature="$total"
    first_interior="$interior"
    first_leaves="$leaves"
  elif [[ "$total" != "$signature" ]]; then
    echo "run $run searched $total nodes, run 1 searched $signature: the search is not deterministic"
    status=1
  fi
  times+=("$(awk -v cs="$cs" 'BEGIN { printf "%.2f", cs / 100 }')")
done
seconds="$(median "${times[@]}")"
speed="$(awk -v n="$signature" -v s="$seconds" 'BEGIN { if (s > 0) printf "%d", n / s; else print "-" }')"

echo "Benchmark suite 1, depth $depth, $runs runs"
echo "  nodes          $signature  ($first_interior searched + $first_leaves leaf)"
echo "  seconds        ${times[*]}"
echo "  median         $seconds s"
echo "  nodes/second   $speed"
echo "  signature      Bench: $signature"
echo

# --- Perft ---------------------------------------------------------------------
declare -A perft_times perft_nodes perft_depth
order=()
for ((run = 1; run <= runs; run++)); do
  if ! out="$("$root/bench/perft.sh" "$build")"; then status=1; fi
  while read -r name d nodes secs _rest; do
    [[ "$name" == position || -z "$name" ]] && continue
    [[ -z "${perft_nodes[$name]+set}" ]] && order+=("$name")
    perft_nodes[$name]="$nodes"
    perft_depth[$name]="$d"
    perft_times[$name]="${perft_times[$name]:-} $secs"
  done <<<"$out"
  [[ $status -ne 0 ]] && { echo "$out"; echo "perft counts are wrong"; exit 1; }
done

echo "Perft, median of $runs runs"
printf "  %-10s %5s %12s %8s %14s\n" position depth nodes seconds "nodes/second"
for name in "${order[@]}"; do
  # shellcheck disable=SC2086
  secs="$(median ${perft_times[$name]})"
  speed="$(awk -v n="${perft_nodes[$name]}" -v s="$secs" 'BEGIN { if (s > 0) printf "%d", n / s; else print "-" }')"
  printf "  %-10s %5s %12s %8s %14s\n" "$name" "${perft_depth[$name]}" "${perft_nodes[$name]}" "$secs" "$speed"
done
exit $status
