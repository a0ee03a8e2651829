#!/bin/sh
# Installs the built engine into a scratch prefix as a user would, then plays
# it from an unrelated directory: it must find its book under that prefix and
# open the game with a book move, answer --version, and carry its manual page
# and README.
#
#   tests/install_test.sh <cmake> <build-dir> <version>
set -eu

cmake=$1
build=$2
version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.out" ||
    { cat "$work/install.out"; echo "FAIL: cmake --install"; exit 1; }

# 1. Every file in its place.
for file in bin/velmorant share/velmorant/opening.epd share/man/man6/velmorant.6 \
    share/doc/velmorant/README.md; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
[ -x "$prefix/bin/velmorant" ] || { echo "FAIL: no engine to run"; exit 1; }

# 2. Started from a directory that holds nothing of the engine's, it plays
#    1. e4 from the book at the console: no search is made for the move.
mkdir "$work/elsewhere"
cd "$work/elsewhere"
printf 'go\nquit\n' | "$prefix/bin/velmorant" >"$work/game.out" 2>&1 ||
    fail "the installed engine exited with status $? ($(head -c 300 "$work/game.out"))"
grep -q '^e2e4$' "$work/game.out" || fail "no 1. e4 at the console: $(head -c 300 "$work/game.out")"
if grep -q '^besti = ' "$work/game.out" || grep -q 'searched depth' depth.log; then
    fail "the first move was searched, not taken from the book"
fi

# 3. The version, named as the build names it.
answer=$("$prefix/bin/velmorant" --version) || fail "--version exited with status $?"
[ "$answer" = "Velmorant $version" ] || fail "--version said '$answer'"

# 4. The manual page renders without a warning, where man is installed.
if command -v man >/dev/null 2>&1; then
    MANWIDTH=80 man --warnings -l "$prefix/share/man/man6/velmorant.6" \
        >"$work/man.out" 2>"$work/man.err" || fail "man could not render the page"
    [ -s "$work/man.err" ] && fail "man warns: $(cat "$work/man.err")"
    grep -q 'SYNOPSIS' "$work/man.out" || fail "the manual page has no synopsis"
else
    echo "man is not installed: the manual page is checked for presence only"
fi

[ $status -eq 0 ] && echo "install under $prefix: book found, 1. e4 played, manual page in place"
exit $status
