#!/usr/bin/env bash
# Builds the fuzzers (the `fuzz` preset: clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each in turn for SECONDS with WORKERS processes at once
# (libFuzzer's -jobs and -workers; they share one corpus): the PNG reader, the FITS reader, the
# measurement and the INDI camera's BLOBs (where the build reads INDI cameras), or the TARGETs
# named. Those with a dictionary (tests/fuzz/<target>.dict: the words of their format) are given it.
# They start from seeds written afresh (small synthetic donuts), the corpus earlier runs
# grew (build/fuzz/corpus/<target>) and the inputs kept as regressions
# (tests/fuzz/regressions/<target>). Ends with 1 when a fuzzer failed: its input is left in
# build/fuzz/crashes/<target>/; once mended, keep it in tests/fuzz/regressions/<target>/.
#   bash scripts/fuzz.sh [--seconds SECONDS] [--workers WORKERS] [TARGET...]
#   bash scripts/fuzz.sh SECONDS
# SECONDS is 60 unless given, WORKERS the number of processors, as far as the memory gives each
# worker the readers' 2.5 GB (below). Several runs of different targets
# may go at once (a campaign): each keeps its seeds and logs apart.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60 workers="" targets=()
while (($#)); do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --workers) workers=$2; shift 2 ;;
    [0-9]*) seconds=$1; shift ;;
    -*) echo "usage: bash scripts/fuzz.sh [--seconds SECONDS] [--workers WORKERS] [TARGET...]" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2
root=$PWD out=$PWD/build/fuzz
if ((${#targets[@]} == 0)); then
  for target in png fits measure blob; do
    [[ -x $out/tests/fuzz/rz_fuzz_$target ]] && targets+=("$target")
  done
fi
seeds=$(mktemp -d "$out/seeds.XXXXXX")
trap 'rm -rf "$seeds"' EXIT
"$out/tests/fuzz/rz_fuzz_seeds" "$seeds"

# Memory: the readers may allocate what a frame of kMaxPixels needs (up to 512 MB for 16-bit
# RGBA), so they get the whole resident limit, shared out among the workers when the machine
# has less than 2.5 GB for each. The measurement allocates no block larger than 8 bytes a pixel
# of its frame; fuzzed frames have at most 2^20 pixels, hence 8 MB.
# Workers not given are as many as the processors and that memory allow: with less, a reader's
# legitimate allocation for a large frame would fail as a fault of its own.
available_mb=$(($(awk '/^MemAvailable:/ {print $2}' /proc/meminfo) / 1024))
if [ -z "$workers" ]; then
  workers=$(nproc)
  ((workers * 2560 <= available_mb)) || workers=$((available_mb / 2560 > 0 ? available_mb / 2560 : 1))
fi
rss_mb=$((available_mb / workers < 2560 ? available_mb / workers : 2560))
declare -A malloc_mb=([png]=$rss_mb [fits]=$rss_mb [measure]=8 [blob]=$rss_mb)

# A request beyond what the allocator can ever give (CFITSIO asks petabytes for some damaged table
# headers) fails as glibc's malloc fails, with NULL, which the reader then reports; requests that
# could be met still count against -malloc_limit_mb.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}allocator_may_return_null=1

status=0
for target in "${targets[@]}"; do
  corpus=$out/corpus/$target crashes=$out/crashes/$target logs=$out/logs/$target
  mkdir -p "$corpus" "$crashes" "$logs"
  rm -f "$logs"/fuzz-*.log
  kept=$root/tests/fuzz/regressions/$target dict=$root/tests/fuzz/$target.dict
  [[ -d $kept ]] || kept=
  [[ -f $dict ]] || dict=
  echo "fuzz $target: ${seconds} s, $workers workers"
  # Each worker writes its log, fuzz-N.log, where it runs. libFuzzer stops itself after
  # max_total_time; the outer timeout only guards against a hang.
  if (cd "$logs" && timeout --kill-after=10 $((seconds + 120)) "$out/tests/fuzz/rz_fuzz_$target" \
      -jobs="$workers" -workers="$workers" -max_total_time="$seconds" \
      -rss_limit_mb=$rss_mb -malloc_limit_mb="${malloc_mb[$target]}" -timeout=30 -print_final_stats=1 \
      -artifact_prefix="$crashes/" ${dict:+-dict="$dict"} "$corpus" "$seeds/$target" ${kept:+"$kept"} \
      >"$logs/jobs.log" 2>&1); then
    cat "$logs"/fuzz-*.log | awk '/^stat::number_of_executed_units/ {runs += $2}
      /^stat::peak_rss_mb/ {if ($2 > rss) rss = $2} END {printf "runs: %d, peak rss: %d MB, ", runs, rss}'
    echo "corpus: $(ls "$corpus" | wc -l) inputs"
  else
    tail -n 60 "$logs"/fuzz-*.log
    echo "fuzz $target FAILED: the input is in $crashes/ (logs: $logs)" >&2
    status=1
  fi
done
exit $status
