#!/usr/bin/env bash
# Renders the README's pictures, small, into docs/.
set -euo pipefail
build=${1:-build}
here=$(dirname "$0")
source "$here/pictures.sh"
tool="$build/tools/tavrin-render/tavrin-render"
docs="$here/../docs"
moon_picture "$tool" "$docs/moon.png" 640x360
looks_picture "$tool" "$docs/looks.png" 240x135

# The terminator of a first-quarter Moon with relief 2: from the bundle's measured heights
# (left) and from the albedo map, in a copy of the bundle without moon-height.bin (right).
bundle="$build/Tavrin.ofx.bundle"
if [ ! -f "$bundle/Contents/Resources/moon-height.bin" ]; then
  echo "$bundle has no moon-height.bin (configured with TAVRIN_MEASURED_RELIEF=OFF?)" >&2
  exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -R "$bundle" "$scratch/"
rm "$scratch/Tavrin.ofx.bundle/Contents/Resources/moon-height.bin"
terminator=(--size 400x480 --look "First quarter" --set relief=2 --set diameter=1.8
            --set centerX=0.2 --set centerY=0.5 --set quality=High --quiet)
"$tool" "${terminator[@]}" -o "$scratch/measured.png"
"$tool" --plugin "$scratch/Tavrin.ofx.bundle" "${terminator[@]}" -o "$scratch/painted.png"
oiiotool "$scratch/measured.png" "$scratch/painted.png" --mosaic:pad=8 2x1 --ch R,G,B \
  -o "$docs/relief.png"

# The same first-quarter close-up at the terminator, relief 2: the standard model (left) and the
# physical one (right), with its cast shadows and the peaks lit beyond the terminator.
closeup=(--size 480x480 --look "First quarter" --set relief=2 --set diameter=3 --set centerX=0.5
         --set centerY=1 --set quality=High --quiet)
"$tool" "${closeup[@]}" --set renderModel=0 -o "$scratch/standard.png"
"$tool" "${closeup[@]}" --set renderModel=1 -o "$scratch/physical.png"
oiiotool "$scratch/standard.png" "$scratch/physical.png" --mosaic:pad=8 2x1 --ch R,G,B \
  -o "$docs/close-up.png"

# Baily's beads on 2024-04-08 from the demo's site in the path of totality, true relief, the
# physical model: the western limb 9, 7 and 5 seconds before second contact.
beads=()
for time in 18:15:12 18:15:14 18:15:16; do
  "$tool" --at "2024-04-08T${time}Z" --site 25.29,-104.12,1000 --frames 0 --size 1920x1080 \
    --set verticalFov=0.5 --set centerY=0.5 --set renderModel=1 --set relief=1 --quiet \
    -o "$scratch/beads-$time.png"
  oiiotool "$scratch/beads-$time.png" --cut 360x400+190+280 -o "$scratch/limb-$time.png"
  beads+=("$scratch/limb-$time.png")
done
oiiotool "${beads[@]}" --mosaic:pad=8 3x1 --ch R,G,B -o "$docs/bailys-beads.png"

sky_sequence_picture "$tool" "$docs/sky-sequence.png" 160x160
eclipse_2024_picture "$tool" "$docs/eclipse-2024.png" 480x270
eclipse_2024_picture "$tool" "$docs/eclipse-2024-north.png" 480x270 29.79,-104.12,1000
ls -l "$docs/"*.png
