#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds with the address
# and undefined-behaviour sanitizers and runs every test; then builds
# everything again with ThreadSanitizer and runs every test (stress tests
# included) under it, and fuzzes each fuzz target briefly. Safe to run
# again: it only rebuilds what changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup-debian.sh"

"$root/tools/build.sh" "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug "-DTVX_SANITIZE=address,undefined"
(cd "$root/build/asan" && ctest --output-on-failure --no-tests=error -j "$(nproc)")

"$root/tools/build.sh" "$root/build/tsan" -DCMAKE_BUILD_TYPE=Debug -DTVX_SANITIZE=thread -DTVX_BENCH=OFF
(cd "$root/build/tsan" &&
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
    ctest --output-on-failure --no-tests=error -j "$(nproc)")

# A short run of every fuzz target from its seeds; see README.md for longer ones.
"$root/tools/fuzz.sh"
