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

# The real sky over Lisbon across a lunation: every two days and 101 minutes, so that the Moon
# stands near the meridian in each tile, by day and by night.
"$tool" --at 2024-04-10T13:45Z --site 38.72,-9.14,50 --frames 0-14 --fps 1 --set skyTimeScale=178920 \
  --size 320x320 --set verticalFov=1.6 --set centerY=0.5 --quiet --frame-sheet "$demo/sky-sequence.png"

# The total solar eclipse of 2024-04-08 from the point of greatest eclipse at 18:17 UTC.
"$tool" --at 2024-04-08T18:17Z --site 25.29,-104.12,1000 --frames 0 --size 1280x720 --set verticalFov=3 \
  --set centerY=0.5 --quiet -o "$demo/eclipse-2024.png"

echo "Demo pictures:"
for picture in moon.png looks.png eclipse.0001.png eclipse.0002.png eclipse.0003.png eclipse.0004.png \
               eclipse.0005.png plate.png composite.png sky-sequence.png eclipse-2024.png; do
  echo "  $demo/$picture"
done
