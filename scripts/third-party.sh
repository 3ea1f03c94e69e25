#!/usr/bin/env bash
# scripts/third-party.sh linux|windows BUILD_DIR: prints THIRD-PARTY.md, the notices and
# licences of what the release of that platform contains or loads, taken from the sources the
# build compiled (BUILD_DIR/third-party/src and Debian's source packages) and from the Debian
# packages of the libraries the Linux tool loads (/usr/share/doc/PACKAGE/copyright).
set -euo pipefail
platform=$1 build=$2
here=$(cd "$(dirname "$0")/.." && pwd)

# text TITLE FILE...: a section holding the files verbatim.
text() {
  local title=$1; shift
  printf '\n### %s\n\n```text\n' "$title"
  cat "$@"
  printf '```\n'
}

# The version of an installed Debian package.
installed() { dpkg-query -W -f='${Version}' "$1"; }

# The licence names a Debian copyright file gives (its License: fields), comma-separated.
licences() {
  sed -n 's/^License: *\(.*\)$/\1/p' "/usr/share/doc/$1/copyright" | sort -u | paste -sd, - \
    | sed 's/,/, /g'
}

# The version of a decoder's source package the build compiled, from its stamp.
built() { cut -d'|' -f1 "$build/third-party/stamps/$1"; }

cat <<HEAD
# Third-party software and data in Tavrin

The Tavrin plug-in and its tools contain, or load from the system, the software below, whose
licences ask for their notices to travel with the binaries. Each section gives the licence
text as the software's own source (for what is built into Tavrin) or its Debian package (for
what is loaded from the system) gives it.

## Data in the plug-in's bundle

- \`Contents/Resources/moon-albedo.jpg\`: the Moon's colour map; public domain, USGS Astrogeology
  Research Program and Clementine data, as packaged in Debian's \`stellarium-data\` 0.22.2
  (\`textures/moon_4k.jpg\`).
- \`Contents/Resources/moon-height.bin\`: converted from NASA's Lunar Reconnaissance Orbiter LOLA
  global elevation model LDEM_4 (PDS data set LRO-L-LOLA-4-GDR-V1.0, product LDEM_4 V3.0; LOLA
  team, Goddard Space Flight Center); public domain as NASA data.
HEAD
if [ -d "$here/resources/stars" ]; then
  cat <<STARS
- The star file: converted from the Bright Star Catalogue, 5th revised edition (Hoffleit and
  Warren, Yale University Observatory); public domain.
STARS
fi

src=$build/third-party/src
if [ "$platform" = linux ]; then
  cat <<LINUX

## Built into the plug-in (Tavrin.ofx)

The plug-in decodes its colour map with libjpeg-turbo and libpng (with zlib), built from
Debian's source packages and linked in statically with every symbol hidden. It links the GNU
C++ runtime (libstdc++, libgcc) statically too, under the GCC Runtime Library Exception.
LINUX
  text "libjpeg-turbo $(built libjpeg-turbo)" "$src/libjpeg-turbo/source/LICENSE.md"
  text "libjpeg-turbo: the Independent JPEG Group's terms (README.ijg)" \
    <(sed -n '/^LEGAL ISSUES$/,/^REFERENCES$/p' "$src/libjpeg-turbo/source/README.ijg" | sed '$d')
  text "libpng $(built libpng1.6)" "$src/libpng1.6/source/LICENSE"
  text "zlib $(built zlib)" "$src/zlib/source/LICENSE"
  text "GCC runtime (libstdc++ and libgcc) $(installed libstdc++6)" \
    "/usr/share/doc/gcc-12-base/copyright"
  cat <<TOOLS

## Loaded by tavrin-render from the system

\`tavrin-render\` writes EXR files with OpenEXR and Imath, and its images module reads and
writes the other formats with OpenImageIO. These libraries and the ones they load are not in
the archive: the Debian package depends on them, and the tarball's tools load the system's
copies. Their full licence texts are in /usr/share/doc/PACKAGE/copyright on any Debian system
that has them installed; OpenEXR's, Imath's and OpenImageIO's are given here too.
TOOLS
  for package in libopenexr-3-1-30 libimath-3-1-29 libopenimageio2.4; do
    text "$package $(installed "$package")" "/usr/share/doc/$package/copyright"
  done
  printf '\n### Every library the tools load, by Debian package\n\n'
  printf '| package | version | licences (from its copyright file) |\n|---|---|---|\n'
  for binary in "$build/tools/tavrin-render/tavrin-render" \
                "$build/tools/tavrin-render/tavrin-render-images.so" \
                "$build/tools/tavrin-elevation/tavrin-elevation"; do
    ldd "$binary" | awk '/=> \//{print $3}'
  done | sort -u | xargs -r realpath | { xargs -r dpkg -S 2>/dev/null || true; } | cut -d: -f1 | sort -u \
    | while read -r package; do
        printf '| %s | %s | %s |\n' "$package" "$(installed "$package")" "$(licences "$package")"
      done
else
  cat <<WINDOWS

## Built into the Windows programs and plug-in

The Windows plug-in decodes its colour map with the Windows Imaging Component. The plug-in and
the programs are linked statically with the MinGW-w64 runtime, its POSIX threads library
(winpthreads) and the GNU C++ runtime (libstdc++, libgcc, under the GCC Runtime Library
Exception).
WINDOWS
  text "MinGW-w64 runtime and winpthreads $(installed mingw-w64-common)" \
    "/usr/share/doc/mingw-w64-common/copyright"
  text "GCC runtime (libstdc++ and libgcc) $(installed gcc-mingw-w64-base)" \
    "/usr/share/doc/gcc-mingw-w64-base/copyright"
fi
