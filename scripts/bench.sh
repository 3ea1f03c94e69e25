#!/usr/bin/env bash
# Runs the benchmarks and prints their table.
set -euo pipefail
build=${1:-build}
if [ -x "$build/bench/tavrin_bench" ]; then
  "$build/bench/tavrin_bench" --benchmark_counters_tabular=true
else
  echo "no benchmarks built"
fi
