#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and the deb-src line the build
# fetches the image decoders' source packages through (when root), or says how to.
set -euo pipefail
# dpkg-dev and nasm: unpacking and building the decoders' source packages; liblsan0:
# LeakSanitizer for the unload test; clang and libclang-rt-14-dev: libFuzzer and the sanitizer
# runtimes of `make fuzz`; openimageio-tools: oiiotool, which lays out the README's pictures;
# slurm-wlm and munge: the throw-away cluster of tavrin-render's farm test (its daemons are only
# ever started by the test); libopencolorio-dev: tavrin-render's colour spaces, and
# opencolorio-tools: ocioconvert, which its tests check them against.
packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libstb-dev libopenexr-dev libopenimageio-dev libpng-dev liblsan0 clang
          libclang-rt-14-dev dpkg-dev nasm openimageio-tools slurm-wlm munge
          libopencolorio-dev opencolorio-tools)
source "$(dirname "$0")/packages.sh"
install_missing "${packages[@]}"
root=false
[ "$(id -u)" -eq 0 ] && root=true

# The source suites: those of the system's own deb822 Debian sources, else the release's.
. /etc/os-release
suite=${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}
deb_src_stanzas() {
  local system=/etc/apt/sources.list.d/debian.sources
  if [ -r "$system" ]; then
    # Each stanza whose types include deb, as deb-src; comments dropped.
    awk 'BEGIN { RS = ""; FS = "\n" }
         { deb = 0; out = ""
           for (i = 1; i <= NF; i++) {
             if ($i ~ /^#/) continue
             if ($i ~ /^Types:/) { if ($i ~ /[ \t]deb([ \t]|$)/) deb = 1; $i = "Types: deb-src" }
             out = out $i "\n"
           }
           if (deb) printf "%s%s", (n++ ? "\n" : ""), out }' "$system"
  else
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\n\n' "$suite" "$suite"
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian-security\nSuites: %s-security\nComponents: main\n' "$suite"
  fi
}
source_indexes() { apt-get indextargets --format '$(FILENAME)' 'Identifier: Sources' 'Release: '"$suite"; }
ours=/etc/apt/sources.list.d/tavrin-deb-src.sources
added=false
if [ -z "$(source_indexes)" ]; then
  if ! $root; then
    echo "The build fetches Debian source packages: add a deb-src line for $suite, e.g." >&2
    deb_src_stanzas | sed 's/^/  /' >&2
    echo "as $ours, then run: sudo apt-get update" >&2
    exit 1
  fi
  deb_src_stanzas >"$ours"
  added=true
fi
index_missing=false
for index in $(source_indexes); do
  compgen -G "$index*" >/dev/null || index_missing=true
done
if $added || $index_missing; then
  if $root; then
    apt-get update
  else
    echo "The Sources index for $suite is missing: run sudo apt-get update" >&2
    exit 1
  fi
fi
