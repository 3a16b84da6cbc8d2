#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds with the address
# and undefined-behaviour sanitizers and runs every test; then builds the
# threaded parts with ThreadSanitizer and runs their tests (stress tests
# included) under it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup-debian.sh"

"$root/tools/build.sh" "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug "-DTVX_SANITIZE=address,undefined"
(cd "$root/build/asan" && ctest --output-on-failure -j "$(nproc)")

threaded=(tests_platform tests_runner tests_data tests_console tests_values)
cmake -S "$root" -B "$root/build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTVX_SANITIZE=thread -DTVX_BENCH=OFF >/dev/null
cmake --build "$root/build/tsan" -j "$(nproc)" --target "${threaded[@]}"
for t in "${threaded[@]}"; do
  echo "== $t under ThreadSanitizer"
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$root/build/tsan/bin/$t" --gtest_brief=1
done
