#!/usr/bin/env bash
# tools/fuzz.sh [--seconds N] [TARGET...]: builds the libFuzzer targets of
# fuzz/ with clang, AddressSanitizer and UndefinedBehaviorSanitizer into
# build/fuzz and runs each for N seconds (default 30; all targets when none
# is named: compile, ini, data_line, set_file). Each run starts from the seed corpus in
# fuzz/corpus/TARGET and keeps what it learns in build/fuzz/corpus/TARGET, so
# a later run goes on from there. Exits non-zero when a target found a crash,
# a leak or a timeout; the input is left in build/fuzz/artifacts/TARGET/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz
seconds=30
targets=()
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --seconds=*) seconds=${1#*=}; shift ;;
    -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) targets+=("${1#fuzz_}"); shift ;;
  esac
done
[ ${#targets[@]} -eq 0 ] && targets=(compile ini data_line set_file)

# Room for real scripts (the largest shipped ones are under 8 kB) and
# files, while each input stays quick to run.
declare -A max_len=([compile]=8192 [ini]=2048 [data_line]=4096 [set_file]=2048)
declare -A extra=([compile]="-dict=$root/fuzz/compile.dict")
for t in "${targets[@]}"; do
  [ -n "${max_len[$t]:-}" ] || { echo "unknown target: $t (known: ${!max_len[*]})" >&2; exit 2; }
done

"$root/tools/setup-debian.sh"

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTVX_FUZZ=ON -DTVX_SANITIZE=address,undefined -DTVX_TESTS=OFF -DTVX_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

export UBSAN_OPTIONS=print_stacktrace=1:${UBSAN_OPTIONS:-}
# The targets' scratch files (in memory where possible), gone even when a
# target crashed.
TMPDIR=$(mktemp -d /dev/shm/tvx-fuzz.XXXXXX 2>/dev/null || mktemp -d)
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
failed=()
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  artifacts=$build/artifacts/$t
  # The compiler looks for libraries in the current directory: give it an
  # empty one.
  work=$build/run/$t
  log=$build/run/$t.log
  mkdir -p "$corpus" "$artifacts" "$work"
  echo "== fuzz_$t for ${seconds}s"
  # shellcheck disable=SC2086
  if (cd "$work" && "$build/bin/fuzz_$t" -max_total_time="$seconds" -max_len="${max_len[$t]}" \
       -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" \
       ${extra[$t]:-} "$corpus" "$root/fuzz/corpus/$t" 2>"$log"); then
    grep -a -E "^stat::(number_of_executed_units|new_units_added)" "$log" || true
  else
    grep -av -E '^#[0-9]+|^[[:space:]]+NEW_FUNC' "$log" | tail -50
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $build/artifacts/)" >&2
  exit 1
fi
echo "no faults found"
