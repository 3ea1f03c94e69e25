#!/usr/bin/env bash
# Renders the README's pictures, small, into docs/.
set -euo pipefail
build=${1:-build}
here=$(dirname "$0")
source "$here/pictures.sh"
tool="$build/tools/tavrin-render/tavrin-render"
moon_picture "$tool" "$here/../docs/moon.png" 640x360
looks_picture "$tool" "$here/../docs/looks.png" 240x135
sky_sequence_picture "$tool" "$here/../docs/sky-sequence.png" 160x160
eclipse_2024_picture "$tool" "$here/../docs/eclipse-2024.png" 480x270
eclipse_2024_picture "$tool" "$here/../docs/eclipse-2024-north.png" 480x270 29.79,-104.12,1000
ls -l "$here/../docs/"*.png
