#!/usr/bin/env bash
# The tool's cost per frame, reading included: reruzere-measure (release build, in
# build/bench-measure) run once over 200 copies of one 600 x 600 16-bit frame, as FITS and as PNG;
# the process's CPU time (user + system, /usr/bin/time) divided by the number of frames, the best
# of three runs. Then this build's reading alone (rz_bench_read: median CPU time per file).
#   bench/run-tool.sh [OTHER_TOOL]   OTHER_TOOL: another reruzere-measure (an older build) to time
#                                    on the same files, side by side
set -euo pipefail
cd "$(dirname "$0")/.."

copies=200
cmake -S . -B build/bench-measure -G Ninja -DCMAKE_BUILD_TYPE=Release -DRZ_X11=OFF >/dev/null
cmake --build build/bench-measure -j2 --target reruzere-measure rz_bench_tool_frames rz_bench_read
frames=build/bench-measure/tool-frames
rm -rf "$frames"
build/bench-measure/bench/rz_bench_tool_frames "$frames" "$copies"

# The best of three: CPU time per frame in ms, and the peak resident set in MB.
per_frame() {
  local tool=$1 kind=$2 best="" rss=""
  for _ in 1 2 3; do
    /usr/bin/time -f "%U %S %M" -o "$frames/time" "$tool" --json "$frames/$kind"/*."$kind" >"$frames/out" || [ $? -eq 1 ]
    read -r user sys kb <"$frames/time"
    local ms
    ms=$(awk -v u="$user" -v s="$sys" -v n="$copies" 'BEGIN { printf "%.2f", (u + s) * 1000 / n }')
    if [ -z "$best" ] || awk -v a="$ms" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$ms rss=$((kb / 1024)); fi
  done
  [ "$(grep -c '"found": true' "$frames/out")" -eq "$copies" ] || { echo "$tool: not every $kind frame measured" >&2; exit 1; }
  echo "$best ms, $rss MB"
}

tools=(build/bench-measure/tool/reruzere-measure)
[ $# -ge 1 ] && tools+=("$1")
echo "| tool | FITS, CPU per frame and peak RSS | PNG, CPU per frame and peak RSS |"
echo "|---|---|---|"
for tool in "${tools[@]}"; do
  echo "| $tool | $(per_frame "$tool" fits) | $(per_frame "$tool" png) |"
done
echo
for kind in fits png; do
  echo "reading alone, $kind: $(build/bench-measure/bench/rz_bench_read "$frames/$kind"/*."$kind")"
done
