#!/usr/bin/env bash
# Interpreter benchmarks: builds the release configuration, runs the programs
# in bench/interp/ with tarvix, Lua 5.4 and CPython in turn and prints a
# Markdown table of median times and ratios.
#
#   bench/run-interp.sh [--runs N] [--callgrind] [--only PROGRAM]... [--wall] [--cpu N] [--no-build | --tarvix PATH]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -x /usr/bin/python3 ]; then
  echo "run-interp: missing /usr/bin/python3: install with 'apt-get install python3'" >&2
  exit 2
fi
exec /usr/bin/python3 -B "$root/bench/interp/harness.py" "$@"
