#!/usr/bin/env bash
# Renders the comparison set of EXR frames with one plug-in bundle: every look in every output
# mode and sky integration over a made-up plate, the sampling levels and softness 0 or default
# on a few looks, and settings that stretch the glow, clouds and eclipses. Linear encoding, so
# the files hold linear light.
#   tests/compare/render-set.sh TOOL BUNDLE OUTDIR [WxH]
set -euo pipefail
tool=$1 bundle=$2 out=$3 size=${4:-640x360}
mkdir -p "$out"
render() { "$tool" --plugin "$bundle" --quiet --set encoding=0 "$@"; }
render --size "$size" --test-plate "$out/plate.exr"

# name, then the options of one output configuration; a composite takes the plate's size.
outputs=(
  "sky|--size $size --set output=2"
  "layer|--size $size --set output=1"
  "preserve|--source $out/plate.exr --set output=0 --set integration=0"
  "rebuild|--source $out/plate.exr --set output=0 --set integration=1"
  "opaque|--source $out/plate.exr --set output=0 --set integration=2"
)
frame() {  # name, options...
  local name=$1; shift
  for o in "${outputs[@]}"; do
    # shellcheck disable=SC2086
    render "$@" ${o#*|} -o "$out/$name-${o%%|*}.exr"
  done
}
for look in $(seq 0 15); do frame "look$look" --look "$look"; done
for look in 0 1 11 12; do
  for quality in 0 1 2; do
    frame "look$look-q$quality-sharp" --look "$look" --set quality=$quality --set softness=0
    [ "$quality" = 1 ] || frame "look$look-q$quality" --look "$look" --set quality=$quality
  done
done
frame wide-glow --set halo=1 --set haloWidth=2 --set brightness=8 --set diameter=0.02
frame large-moon --set diameter=0.5 --set rotation=30 --set phase=0.3
frame clouds --set clouds=0.7 --set halo=0.5 --set diameter=0.2
frame edge --set centerX=-0.05 --set centerY=1.02 --set halo=0.6 --set haloWidth=1
frame blood-large --look 11 --set diameter=0.8 --set halo=0.8
frame annular-large --look 14 --set diameter=0.4 --set corona=0
