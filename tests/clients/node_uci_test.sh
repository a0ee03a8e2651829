#!/bin/sh
# The engine driven by node-uci, a UCI client library written by others, as
# a program built on it would drive it. node-uci comes from npm and is
# installed into the build directory the first time; without node and npm
# the test is skipped, saying so (exit code 77).
#
#   node_uci_test.sh <engine binary> <directory for node-uci>
set -eu
engine=$1
modules=$2
here=$(cd "$(dirname "$0")" && pwd)

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    echo "SKIPPED: node and npm are needed to drive the engine with node-uci (apt-get install nodejs npm)"
    exit 77
fi
if [ ! -f "$modules/node_modules/node-uci/package.json" ]; then
    mkdir -p "$modules"
    npm install --prefix "$modules" --no-save --no-audit --no-fund --loglevel=error node-uci@1.3.4
fi

# The engine writes its logs in the working directory: a scratch one.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
NODE_PATH="$modules/node_modules" node "$here/node_uci_client.js" "$engine"
