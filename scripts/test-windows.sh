#!/usr/bin/env bash
# The 64-bit Windows build and its tests under Wine: installs the cross compiler and Wine when
# missing, builds everything in build-windows/ (the dependencies once, into build-windows/deps/),
# and runs the tests in a throw-away Wine prefix in the build tree, whose server it stops
# whatever the outcome.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/packages.sh
install_missing g++-mingw-w64-x86-64-posix mingw-w64 wine wine64

wine=/usr/lib/wine/wine64
export WINEPREFIX=$PWD/build-windows/wine WINEDEBUG=-all
# No prompts to install Wine's .NET and HTML engines while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
# The server outlives each program, so the tests do not start one each; it must not hold this
# script's output open.
wineserver -p </dev/null >/dev/null 2>&1
"$wine" wineboot --init </dev/null >/dev/null 2>&1
# The build runs the Windows elevation converter under Wine too, in this prefix.
cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows
