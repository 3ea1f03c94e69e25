#!/usr/bin/env bash
# Renders the demo pictures into <build>/demo/ with tavrin-render and prints their paths.
set -euo pipefail
build=${1:-build}
here=$(dirname "$0")
source "$here/pictures.sh"
tool="$build/tools/tavrin-render/tavrin-render"
demo="$build/demo"
mkdir -p "$demo"

moon_picture "$tool" "$demo/moon.png" 1920x1080
looks_picture "$tool" "$demo/looks.png" 480x270

# A lunar eclipse: the Earth's shadow crosses the full Moon over five frames.
"$tool" --size 640x360 --set diameter=0.6 --set centerY=0.5 --set event="Lunar eclipse" \
  --key eclipseProgress@1=0 --key eclipseProgress@5=1 --frames 1-5 --quiet -o "$demo/eclipse.####.png"

# A made-up dusk plate with stars, and a waxing gibbous Moon composited into it; the local sky
# is rebuilt behind the disc, so the stars it covers disappear.
"$tool" --test-plate "$demo/plate.png" --size 1920x1080
"$tool" --source "$demo/plate.png" --look "Waxing gibbous" --set integration="Rebuild local sky" \
  --set diameter=0.22 --set centerX=0.68 --set centerY=0.7 --quiet -o "$demo/composite.png"

sky_sequence_picture "$tool" "$demo/sky-sequence.png" 320x320
eclipse_2024_picture "$tool" "$demo/eclipse-2024.png" 1280x720
# The same instant 500 km north, outside the path of totality.
eclipse_2024_picture "$tool" "$demo/eclipse-2024-north.png" 1280x720 29.79,-104.12,1000

echo "Demo pictures:"
for picture in moon.png looks.png eclipse.0001.png eclipse.0002.png eclipse.0003.png eclipse.0004.png \
               eclipse.0005.png plate.png composite.png sky-sequence.png eclipse-2024.png \
               eclipse-2024-north.png; do
  echo "  $demo/$picture"
done
