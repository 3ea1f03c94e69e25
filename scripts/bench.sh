#!/usr/bin/env bash
# Runs the benchmarks and prints their table, then times whole frames through tavrin-render
# as a host renders them (file writing included).
set -euo pipefail
build=${1:-build}
if [ -x "$build/bench/tavrin_bench" ]; then
  "$build/bench/tavrin_bench" --benchmark_counters_tabular=true
else
  echo "no benchmarks built"
fi

tool="$build/tools/tavrin-render/tavrin-render"
[ -x "$tool" ] || exit 0
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
frames=8
seconds_per_frame() {  # quality, then any further options
  local quality=$1; shift
  local start end
  start=$(date +%s.%N)
  "$tool" --quiet --frames "1-$frames" --set quality="$quality" "$@" -o "$out/frame.####.exr"
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" -v n="$frames" 'BEGIN { print (b - a) / n }'
}
echo
echo "Whole 1920x1080 frames through tavrin-render, default look, generated sky, $frames frames each:"
draft=$(seconds_per_frame Draft)
standard=$(seconds_per_frame Standard)
high=$(seconds_per_frame High)
printf '  %-9s %8.3f s/frame\n' Draft "$draft" Standard "$standard" High "$high"
awk -v d="$draft" -v s="$standard" -v h="$high" 'BEGIN {
  printf "  Standard / Draft %.2f, High / Draft %.2f (4 and 9 samples a pixel against 1)\n", s / d, h / d
}'
