#!/usr/bin/env bash
# Builds the fuzzers (the `fuzz` preset: clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each in turn for SECONDS (60): the PNG reader, the FITS
# reader and the measurement. They start from seeds written afresh (small synthetic donuts), the
# corpus earlier runs grew (build/fuzz/corpus/<target>) and the inputs kept as regressions
# (tests/fuzz/regressions/<target>). Ends with 1 when a fuzzer failed: its input is left in
# build/fuzz/crashes/<target>/; once mended, keep it in tests/fuzz/regressions/<target>/.
#   bash scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2
out=build/fuzz
rm -rf "$out/seeds"
"$out/tests/fuzz/rz_fuzz_seeds" "$out/seeds"

# Memory: the readers may allocate what a frame of kMaxPixels needs (up to 512 MB for 16-bit
# RGBA), so they get the whole resident limit. The measurement allocates no block larger than
# 8 bytes a pixel of its frame; fuzzed frames have at most 2^20 pixels, hence 8 MB.
rss_mb=2560
declare -A malloc_mb=([png]=$rss_mb [fits]=$rss_mb [measure]=8)

# A request beyond what the allocator can ever give (CFITSIO asks petabytes for some damaged table
# headers) fails as glibc's malloc fails, with NULL, which the reader then reports; requests that
# could be met still count against -malloc_limit_mb.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}allocator_may_return_null=1

status=0
for target in png fits measure; do
  corpus=$out/corpus/$target crashes=$out/crashes/$target log=$out/fuzz-$target.log
  mkdir -p "$corpus" "$crashes"
  echo "fuzz $target: ${seconds} s"
  # libFuzzer stops itself after max_total_time; the outer timeout only guards against a hang.
  if timeout --kill-after=10 $((seconds + 120)) "$out/tests/fuzz/rz_fuzz_$target" -max_total_time="$seconds" \
      -rss_limit_mb=$rss_mb -malloc_limit_mb="${malloc_mb[$target]}" -timeout=30 -print_final_stats=1 \
      -artifact_prefix="$crashes/" "$corpus" "$out/seeds/$target" "tests/fuzz/regressions/$target" >"$log" 2>&1; then
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$log" | tr '\n' ' '
    grep -Eo "cov: [0-9]+ ft: [0-9]+ corp: [^ ]+" "$log" | tail -1
  else
    tail -n 60 "$log"
    echo "fuzz $target FAILED: the input is in $crashes/ (log: $log)" >&2
    status=1
  fi
done
exit $status
