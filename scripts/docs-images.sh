#!/usr/bin/env bash
# Renders the README's pictures, small, into docs/.
set -euo pipefail
build=${1:-build}
here=$(dirname "$0")
source "$here/pictures.sh"
tool="$build/tools/tavrin-render/tavrin-render"
moon_picture "$tool" "$here/../docs/moon.png" 640x360
looks_picture "$tool" "$here/../docs/looks.png" 240x135
ls -l "$here/../docs/moon.png" "$here/../docs/looks.png"
