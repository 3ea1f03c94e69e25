#!/usr/bin/env bash
# Prints the speed table: whole frames rendered by the built bundle through the test host at
# 1080p, UHD and 8K beside the time to copy such a frame, and tavrin-render's whole run for one
# UHD EXR (see bench/frame/main.cpp). Nothing is asserted: the figures are read, not checked.
set -euo pipefail
build=${1:-build}
if [ -x "$build/bench/tavrin_frame_bench" ]; then
  "$build/bench/tavrin_frame_bench"
else
  echo "the frame benchmark is not built (it needs Linux)"
fi
