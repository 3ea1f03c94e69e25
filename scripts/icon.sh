#!/usr/bin/env bash
# Renders the plug-in's icon, a lit waxing gibbous Moon on a transparent background, into
# resources/<plug-in identifier>.png, from where the build copies it into the bundle.
set -euo pipefail
build=${1:-build}
here=$(dirname "$0")
"$build/tools/tavrin-render/tavrin-render" --size 128x128 --look "Waxing gibbous" \
  --set output="Transparent layer" --set diameter=0.9 --set centerY=0.5 --set quality=High \
  --quiet -o "$here/../resources/net.quillfen.tavrin.png"
echo "$here/../resources/net.quillfen.tavrin.png"
