#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds with the address
# and undefined-behaviour sanitizers, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup-debian.sh"
"$root/tools/build.sh" "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug "-DTVX_SANITIZE=address,undefined"
cd "$root/build/asan"
ctest --output-on-failure -j "$(nproc)"
