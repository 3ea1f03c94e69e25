#!/usr/bin/env bash
# make package: the release archives into dist/, each from a build of its own (build-package/
# for Linux, build-windows-package/ for Windows; no tests, no benchmarks), made by CPack from
# the install rules of cmake/TavrinPackage.cmake:
#   tavrin-VERSION-linux-x86_64.tar.gz and its -debug.tar.gz, tavrin_VERSION_amd64.deb,
#   tavrin-VERSION-windows-x64.zip and its -debug.tar.gz, and SHA256SUMS;
# checks the .deb with lintian, then runs the test of what the archives hold.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
install_missing dpkg-dev fakeroot lintian help2man zip unzip file binutils \
  g++-mingw-w64-x86-64-posix mingw-w64 wine wine64

version=$(sed -n 's/^project(Tavrin VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
rm -rf dist
mkdir -p dist

# Configures and builds one release tree, empties what its last packaging left, and writes the
# files the install rules take from <build>/package.
build_release() {
  local build=$1 platform=$2; shift 2
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_TESTS=OFF \
    -DTAVRIN_BENCH=OFF "$@" >/dev/null
  cmake --build "$build"
  rm -rf "$build/package" "$build/debug-files" "$build/_CPack_Packages"
  mkdir -p "$build/package"
  scripts/third-party.sh "$platform" "$build" >"$build/package/THIRD-PARTY.md"
}

# Packs <build>/debug-files into an archive beside the release archives.
pack_debug() {
  tar -C "$1/debug-files" --owner=0 --group=0 -czf "dist/$2" .
}

# --- Linux: the tarball and the Debian package ---
linux=build-package
build_release "$linux" linux
{
  cat LICENSE
  printf '\nThe notices and licences of the third-party software in this package are in\n'
  printf '/usr/share/doc/tavrin/THIRD-PARTY.md.\n'
} >"$linux/package/copyright"
{
  printf 'tavrin (%s) unstable; urgency=medium\n\n' "$version"
  printf '  * Release %s.\n\n' "$version"
  printf ' -- Tavrin developers <tavrin@quillfen.net>  %s\n' \
    "$(date -R -d "@$(git log -1 --format=%ct 2>/dev/null || date +%s)")"
} | gzip -9n >"$linux/package/changelog.gz"
for tool in tavrin-render tavrin-elevation; do
  help2man --no-info --no-discard-stderr --name="$(sed -n "s/^$tool: //p" packaging/tool-names)" \
    "$linux/tools/$tool/$tool" | gzip -9n >"$linux/package/$tool.1.gz"
done
(cd "$linux" && cpack -G "TGZ;DEB" -B "$PWD/cpack" >/dev/null)
cp "$linux/cpack/tavrin-$version-linux-x86_64.tar.gz" "$linux/cpack/tavrin_${version}_amd64.deb" dist/
pack_debug "$linux" "tavrin-$version-linux-x86_64-debug.tar.gz"
echo "lintian dist/tavrin_${version}_amd64.deb"
lintian --fail-on error,warning "dist/tavrin_${version}_amd64.deb"

# --- Windows: the zip; the build runs the elevation converter under Wine ---
windows=build-windows-package
wine=/usr/lib/wine/wine64
export WINEPREFIX=$PWD/$windows/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wineserver -p </dev/null >/dev/null 2>&1
"$wine" wineboot --init </dev/null >/dev/null 2>&1
build_release "$windows" windows \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/MinGW64Toolchain.cmake"
(cd "$windows" && cpack -G ZIP -B "$PWD/cpack" >/dev/null)
cp "$windows/cpack/tavrin-$version-windows-x64.zip" dist/
pack_debug "$windows" "tavrin-$version-windows-x64-debug.tar.gz"

(cd dist && sha256sum -- *.tar.gz *.deb *.zip >SHA256SUMS)
tests/package/check-packages.sh dist "$version"
ls -l dist
