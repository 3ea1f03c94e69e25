#!/usr/bin/env bash
# tests/package/check-packages.sh DIST VERSION: unpacks each release archive of DIST into an
# empty folder and checks that it holds what a release names, its binaries stripped with their
# debug files matching by build id (ELF) or .gnu_debuglink (Windows), --version and the
# plug-in's version (Info.plist, kOfxPropVersion, kOfxPropVersionLabel) giving VERSION, and
# that the unpacked tool renders with the unpacked bundle. As root, installs the .deb with
# dpkg -i, renders with what it installed and removes it with dpkg -r; else says why not.
# Windows programs run under Wine when WINEPREFIX names a prepared prefix.
set -euo pipefail
dist=$(cd "$1" && pwd) version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

expect_files() {
  local root=$1 file; shift
  for file in "$@"; do
    [ -e "$root/$file" ] || [ -L "$root/$file" ] || fail "$(basename "$root"): no $file"
  done
}

# The debug archive unpacked once per platform.
unpack_debug() {
  mkdir -p "$work/$1-debug"
  tar -C "$work/$1-debug" -xzf "$dist/tavrin-$version-$1-debug.tar.gz"
}

section_names() { objdump -h "$1" | awk '$1 ~ /^[0-9]+$/ {print $2}'; }

# The file name a binary's .gnu_debuglink section names (the name, then padding and a CRC).
debuglink() {
  rm -f "$work/link"
  objcopy --dump-section .gnu_debuglink="$work/link" "$1" "$work/scratch" 2>/dev/null || true
  [ -f "$work/link" ] && tr '\0' '\n' <"$work/link" | head -n 1
}

# An ELF binary: stripped, with a build id whose debug file is in the debug archive, holds the
# debug information and is the one .gnu_debuglink names.
check_elf() {
  local binary=$1 debug=$2 name id file
  name=${binary#"$work"/}
  file -b "$binary" | grep -q ', stripped' || fail "$name is not stripped: $(file -b "$binary")"
  section_names "$binary" | grep -q '^\.debug_' && fail "$name still holds debug sections"
  id=$(readelf -n "$binary" | sed -n 's/.*Build ID: \([0-9a-f]*\).*/\1/p')
  [ -n "$id" ] || { fail "$name has no build id"; return; }
  file=$debug/.build-id/${id:0:2}/${id:2}.debug
  [ -f "$file" ] || { fail "$name: no debug file .build-id/${id:0:2}/${id:2}.debug"; return; }
  [ "$(readelf -n "$file" 2>/dev/null | sed -n 's/.*Build ID: \([0-9a-f]*\).*/\1/p')" = "$id" ] \
    || fail "$name: its debug file has another build id"
  section_names "$file" | grep -q '^\.debug_info$' || fail "$name: its debug file holds no .debug_info"
  [ "$(debuglink "$binary")" = "${id:2}.debug" ] || fail "$name: .gnu_debuglink names '$(debuglink "$binary")'"
  pass "$name stripped, build id $id, debug file found"
}

# A Windows binary: PE32+, no debug sections, .gnu_debuglink naming its debug file, which
# holds the debug information.
check_pe() {
  local binary=$1 debug=$2 name link
  name=${binary#"$work"/}
  file -b "$binary" | grep -q 'PE32+' || fail "$name is not a 64-bit Windows binary"
  section_names "$binary" | grep -q '^\.debug_' && fail "$name still holds debug sections"
  link=$(debuglink "$binary")
  [ "$link" = "$(basename "$binary").debug" ] || fail "$name: .gnu_debuglink names '$link'"
  [ -f "$debug/$link" ] || { fail "$name: no debug file $link"; return; }
  section_names "$debug/$link" | grep -q '^\.debug_info$' || fail "$name: $link holds no .debug_info"
  pass "$name stripped, debug file $link found"
}

check_plist() {
  local plist=$1 key
  for key in CFBundleVersion CFBundleShortVersionString; do
    grep -A1 "<key>$key</key>" "$plist" | grep -q "<string>$version</string>" \
      || fail "${plist#"$work"/}: $key is not $version"
  done
}

check_notices() {
  local notices=$1 name; shift
  for name in "$@"; do
    grep -q "$name" "$notices" || fail "${notices#"$work"/} does not name $name"
  done
}

# --version of a program, run by the command given, prints "<name> VERSION".
check_version() {
  local name=$1 out; shift
  out=$("$@" --version 2>&1 | tr -d '\r') || fail "$name --version failed: $out"
  [ "$out" = "$name $version" ] && pass "$name --version: $out" \
    || fail "$name --version printed '$out'"
}

# tavrin-render --describe and a small frame, with the bundle it finds by itself.
check_render() {
  local tool=$1 where=$2 out
  out=$("$tool" --describe 2>&1) || { fail "$where: --describe failed: $out"; return; }
  grep -qx "Version: $version (kOfxPropVersion ${version//./ }, record ${version%.*})" <<<"$out" \
    || fail "$where: the plug-in describes another version: $(grep '^Version' <<<"$out")"
  "$tool" --quiet --size 64x36 -o "$work/$where.exr" >/dev/null 2>&1 && [ -s "$work/$where.exr" ] \
    && pass "$where: tavrin-render renders with its bundle, version properties $version" \
    || fail "$where: tavrin-render could not render a frame"
}

linux_files=(OFX/Plugins/Tavrin.ofx.bundle/Contents/Info.plist
  OFX/Plugins/Tavrin.ofx.bundle/Contents/Linux-x86-64/Tavrin.ofx
  OFX/Plugins/Tavrin.ofx.bundle/Contents/Resources/moon-albedo.jpg
  OFX/Plugins/Tavrin.ofx.bundle/Contents/Resources/moon-height.bin
  bin/tavrin-render bin/tavrin-elevation libexec/tavrin/tavrin-render
  libexec/tavrin/tavrin-render-images.so
  share/doc/tavrin/README.md share/doc/tavrin/LICENSE share/doc/tavrin/THIRD-PARTY.md)
linux_notices=(libjpeg-turbo libpng zlib OpenEXR Imath OpenImageIO LOLA Clementine)
linux_binaries=(OFX/Plugins/Tavrin.ofx.bundle/Contents/Linux-x86-64/Tavrin.ofx
  bin/tavrin-elevation libexec/tavrin/tavrin-render libexec/tavrin/tavrin-render-images.so)

(cd "$dist" && sha256sum --quiet -c SHA256SUMS) && pass "SHA256SUMS" || fail "SHA256SUMS"

# --- The tarball ---
mkdir "$work/tgz"
tar -C "$work/tgz" -xzf "$dist/tavrin-$version-linux-x86_64.tar.gz"
root=$work/tgz/tavrin-$version-linux-x86_64
[ "$(ls "$work/tgz")" = "tavrin-$version-linux-x86_64" ] || fail "the tarball has more than its folder"
expect_files "$root" "${linux_files[@]}"
unpack_debug linux-x86_64
for binary in "${linux_binaries[@]}"; do check_elf "$root/$binary" "$work/linux-x86_64-debug"; done
check_plist "$root/OFX/Plugins/Tavrin.ofx.bundle/Contents/Info.plist"
check_notices "$root/share/doc/tavrin/THIRD-PARTY.md" "${linux_notices[@]}"
check_version tavrin-render "$root/bin/tavrin-render"
check_version tavrin-elevation "$root/bin/tavrin-elevation"
check_render "$root/bin/tavrin-render" tarball

# --- The Debian package ---
deb=$dist/tavrin_${version}_amd64.deb
mkdir "$work/deb"
dpkg-deb -x "$deb" "$work/deb"
expect_files "$work/deb/usr" "${linux_files[@]}"
expect_files "$work/deb/usr" share/doc/tavrin/copyright share/doc/tavrin/changelog.gz
for binary in "${linux_binaries[@]}"; do check_elf "$work/deb/usr/$binary" "$work/linux-x86_64-debug"; done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the .deb's version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libopenimageio libopenexr; do
  grep -q "$library" <<<"$depends" || fail "the .deb does not depend on $library: $depends"
done
pass "the .deb's Depends: $depends"
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installing the .deb with dpkg -i needs root"
elif dpkg-query -W -f='${Status}' tavrin 2>/dev/null | grep -q 'ok installed'; then
  echo "skipped: installing the .deb: a tavrin package is installed already, left as it is"
else
  dpkg -i "$deb" >/dev/null && pass "dpkg -i" || fail "dpkg -i $deb"
  installed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {sub(/^\./, "", $6); print $6}')
  check_version tavrin-render /usr/bin/tavrin-render
  check_render /usr/bin/tavrin-render installed
  dpkg -r tavrin >/dev/null && pass "dpkg -r" || fail "dpkg -r tavrin"
  left=$(for file in $installed; do [ -e "$file" ] || [ -L "$file" ] && echo "$file"; done || true)
  [ -z "$left" ] && pass "dpkg -r removed every file" || fail "dpkg -r left: $left"
  [ ! -e /usr/OFX/Plugins/Tavrin.ofx.bundle ] || fail "dpkg -r left the bundle's folder"
fi

# --- The Windows zip ---
mkdir "$work/zip"
unzip -q "$dist/tavrin-$version-windows-x64.zip" -d "$work/zip"
root=$work/zip/tavrin-$version-windows-x64
windows_binaries=(Tavrin.ofx.bundle/Contents/Win64/Tavrin.ofx tavrin-elevation.exe)
expect_files "$root" Tavrin.ofx.bundle/Contents/Info.plist Tavrin.ofx.bundle/Contents/Resources/moon-albedo.jpg \
  Tavrin.ofx.bundle/Contents/Resources/moon-height.bin README.md LICENSE THIRD-PARTY.md \
  "${windows_binaries[@]}"
unpack_debug windows-x64
for binary in "${windows_binaries[@]}"; do check_pe "$root/$binary" "$work/windows-x64-debug"; done
check_plist "$root/Tavrin.ofx.bundle/Contents/Info.plist"
check_notices "$root/THIRD-PARTY.md" MinGW-w64 LOLA Clementine
if [ -n "${WINEPREFIX:-}" ] && [ -x /usr/lib/wine/wine64 ]; then
  check_version tavrin-elevation /usr/lib/wine/wine64 "$root/tavrin-elevation.exe"
else
  echo "skipped: the Windows programs' --version: no Wine prefix (WINEPREFIX)"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "every archive holds what it should"
