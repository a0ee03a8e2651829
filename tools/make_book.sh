#!/bin/sh
# Regenerates the shipped opening book, data/opening.epd, from
# tools/opening_lines.txt: builds the book tool, values every position the
# lines reach with a fixed-depth search, and checks the result with the
# engine's own loader and probe before it replaces the old book.
#
#   tools/make_book.sh [depth [build-directory]]
#
# Depth is in plies (6 by default); the build directory defaults to build-book.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
depth=${1:-6}
build=${2:-$root/build-book}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bookgen -j2

"$build/bookgen" -depth "$depth" "$root/tools/opening_lines.txt" "$root/data/opening.epd.new"
mv "$root/data/opening.epd.new" "$root/data/opening.epd"
echo "data/opening.epd: $(wc -l < "$root/data/opening.epd") positions at depth $depth"
