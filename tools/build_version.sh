#!/usr/bin/env bash
# Builds the engine of any commit into a cache outside the repository and
# prints the path of its binary, so that a new version can play an earlier
# one (tools/match). A commit built before is not built again.
#
#   tools/build_version.sh COMMIT
#
# The cache is ${XDG_CACHE_HOME:-~/.cache}/velmorant/<full commit id>/, with
# the binary `velmorant` and the book it was built with beside it, where the
# engine looks for its book. The commit's tree is taken with `git archive`
# into a scratch directory and built there (Release, the velmorant target
# only), so the working tree and its build directory are left alone.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: tools/build_version.sh COMMIT" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$root" rev-parse --verify --quiet "$1^{commit}") ||
    { echo "build_version: no such commit: $1" >&2; exit 2; }

cache=${XDG_CACHE_HOME:-$HOME/.cache}/velmorant/$commit
if [ -x "$cache/velmorant" ]; then
    echo "$cache/velmorant"
    exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git -C "$root" archive --format=tar "$commit" | tar -x -C "$work"
mkdir -p "$work/build"
cmake -S "$work" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DVELMORANT_TESTS=OFF \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" --target velmorant -j2 >"$work/build.log" 2>&1 ||
    { tail -n 30 "$work/build.log" >&2; exit 1; }

# Into the cache through a scratch name, so that a build stopped half-way
# never looks finished.
mkdir -p "$(dirname "$cache")"
staged=$(mktemp -d "$(dirname "$cache")/.staging-XXXXXX")
cp "$work/build/velmorant" "$staged/"
for book in "$work/data/opening.epd" "$work/opening.epd"; do
    if [ -f "$book" ]; then
        cp "$book" "$staged/opening.epd"
        break
    fi
done
rm -rf "$cache"
mv "$staged" "$cache"
echo "$cache/velmorant"
