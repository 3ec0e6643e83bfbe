#!/usr/bin/env bash
# Runs every libFuzzer target at once, each for SECONDS from its seed corpus
# in tests/fuzz/corpus/<target>. New inputs go to BUILD/fuzz/corpus/<target>,
# what a target crashes or hangs on to BUILD/fuzz/found/<target>; then the
# run fails, and the input belongs in tests/fuzz/corpus/<target> once fixed.
#   scripts/fuzz.sh BUILD SECONDS TARGET...
set -uo pipefail
build=$1 seconds=$2
shift 2
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
pids=()
for t in "$@"; do
  mkdir -p "$build/fuzz/corpus/$t" "$build/fuzz/found/$t"
  "./$build/fuzz/fuzz_$t" "$build/fuzz/corpus/$t" "tests/fuzz/corpus/$t" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$build/fuzz/found/$t/" -print_final_stats=1 >"$build/fuzz/$t.log" 2>&1 &
  pids+=($!)
done
failed=0
i=0
for t in "$@"; do
  wait "${pids[$i]}"
  code=$?
  i=$((i + 1))
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$build/fuzz/$t.log" | grep -o '[0-9]*$')
  echo "fuzz $t: ${runs:-?} runs in $seconds s, exit $code"
  if [ "$code" -ne 0 ]; then
    failed=1
    grep -E '^==[0-9]+==|SUMMARY|Test unit written|^ +#[0-9]+ ' "$build/fuzz/$t.log" | head -40
  fi
done
exit $failed
