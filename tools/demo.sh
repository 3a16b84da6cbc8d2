#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, and runs the demo
# experiment script headless.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup-debian.sh"
"$root/tools/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DTVX_TESTS=OFF
exec "$root/build/release/bin/tarvix" run "$root/scripts/examples/demo.exp" "$@"
