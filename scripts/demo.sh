#!/usr/bin/env bash
# Renders the demo pictures into <build>/demo/.
set -euo pipefail
build=${1:-build}
echo "The demo pictures come with tavrin-render; for now the plug-in's description:"
"$build/tools/tavrin-describe/tavrin-describe" "$build/Tavrin.ofx.bundle" 2>/dev/null || echo "(not built yet)"
