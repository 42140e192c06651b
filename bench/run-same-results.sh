#!/usr/bin/env bash
# Whether two builds of reruzere-measure give the same results on the same frames: the evaluation
# set's 190 frames (every condition, offset and seed of tests/measure/Evaluation.h) written as FITS
# files and measured by this build's tool (release, build/bench-measure) and by OTHER_TOOL; prints
# the frames each measured and the largest difference of an offset between the two.
#   bench/run-same-results.sh OTHER_TOOL
set -euo pipefail
cd "$(dirname "$0")/.."
(($# == 1)) || { echo "usage: bench/run-same-results.sh OTHER_TOOL" >&2; exit 2; }

cmake -S . -B build/bench-measure -G Ninja -DCMAKE_BUILD_TYPE=Release -DRZ_X11=OFF >/dev/null
cmake --build build/bench-measure -j2 --target reruzere-measure rz_bench_evaluation_frames
frames=build/bench-measure/evaluation-frames
rm -rf "$frames"
build/bench-measure/bench/rz_bench_evaluation_frames "$frames"
# Exit code 1: some frame had no measurement; the comparison says which.
build/bench-measure/tool/reruzere-measure --json "$frames"/*.fits >"$frames/this.json" || [ $? -eq 1 ]
"$1" --json "$frames"/*.fits >"$frames/other.json" || [ $? -eq 1 ]
python3 - "$frames/this.json" "$frames/other.json" <<'PY'
import json, os, sys
def load(path):
    return {os.path.basename(r["file"]): r for r in map(json.loads, open(path))}
this, other = load(sys.argv[1]), load(sys.argv[2])
both = [f for f in this if this[f]["found"] and other.get(f, {}).get("found")]
print(f"frames: {len(this)}; measured by this build {sum(r['found'] for r in this.values())}, "
      f"by the other {sum(r['found'] for r in other.values())}")
worst = max(((max(abs(this[f]["offset"][k] - other[f]["offset"][k]) for k in ("dx", "dy")), f) for f in both), default=(0, "-"))
print(f"largest difference of dx or dy: {worst[0]:.3f} px ({worst[1]})")
PY
