#!/usr/bin/env bash
# clrc takes LF line ends only: an --eol lf export of the example song must
# give back every timed line, and the default CR LF export shows why the
# option exists. clrc comes from npm; without it (or node) the test is
# skipped, and says so.
set -euo pipefail
cli=$1 examples=$2 modules=$3
if ! command -v node >/dev/null || [ ! -d "$modules/clrc" ]; then
    echo "clrc (npm) or node is not installed here: skipped"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cli" lrc "$examples/demo.KAS" -o "$work/lf.lrc" --eol lf --encoding utf-8 --artist Cantrel 2>/dev/null
"$cli" lrc "$examples/demo.KAS" -o "$work/crlf.lrc" 2>/dev/null
export NODE_PATH=$modules
check=$(dirname "$0")/clrc_check.js
node "$check" "$work/lf.lrc"
if node "$check" "$work/crlf.lrc" >/dev/null; then
    echo "clrc read CR LF lines, which it was known to refuse: the check itself is suspect"
    exit 1
fi
