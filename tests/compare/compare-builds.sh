#!/usr/bin/env bash
# Renders the comparison set (render-set.sh) with two plug-in bundles and prints the largest
# difference between them, per file and overall, in linear light.
#   tests/compare/compare-builds.sh TOOL REFERENCE_BUNDLE NEW_BUNDLE WORKDIR [WxH]
# e.g. build a reference at an earlier commit in another folder, then
#   tests/compare/compare-builds.sh build/tools/tavrin-render/tavrin-render \
#     ../reference/build/Tavrin.ofx.bundle build/Tavrin.ofx.bundle /tmp/compare
# Existing WORKDIR/reference frames are reused, so the reference renders once.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tool=$1 reference=$2 new=$3 work=$4 size=${5:-640x360}
mkdir -p "$work"
[ -f "$work/reference/plate.exr" ] ||
  "$here/render-set.sh" "$tool" "$reference" "$work/reference" "$size"
rm -rf "$work/new"
"$here/render-set.sh" "$tool" "$new" "$work/new" "$size"
# shellcheck disable=SC2046
c++ -std=c++20 -O2 -o "$work/max_difference" "$here/max_difference.cpp" \
  $(pkg-config --cflags --libs OpenEXR)
"$work/max_difference" "$work/reference" "$work/new"
